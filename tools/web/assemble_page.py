#!/usr/bin/env python3
"""Assembles the browser page: the folder for a static server (with its service worker's list of
files) and the single self-contained mtsim.html that also works opened from disk."""
import argparse
import base64
import hashlib
import json
import re
import shutil
from pathlib import Path

IMPORT = re.compile(r"^import\s+\{[^}]*\}\s+from\s+'\./([\w.]+)';\s*$", re.M)
EXPORT = re.compile(r"^export\s+(?=(async\s+)?(function|class|const|let)\b)", re.M)


def module_order(web: Path, entry: str) -> list[str]:
    """The modules entry imports, each after the ones it imports."""
    order: list[str] = []

    def visit(name: str, trail: tuple[str, ...]) -> None:
        if name in order:
            return
        if name in trail:
            raise SystemExit(f"circular import through {name}")
        for imported in IMPORT.findall((web / name).read_text(encoding="utf-8")):
            visit(imported, trail + (name,))
        order.append(name)

    visit(entry, ())
    return order


def bundle(web: Path, entry: str) -> str:
    parts = []
    for name in module_order(web, entry):
        text = (web / name).read_text(encoding="utf-8")
        text = IMPORT.sub("", text)
        text = EXPORT.sub("", text)
        parts.append(f"// ---- {name}\n{text}")
    return "\n".join(parts)


def inline_script(text: str) -> str:
    # Nothing inside may close the script element early.
    return text.replace("</script", "<\\/script")


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, type=Path, help="the page's sources (web/)")
    parser.add_argument("--core", required=True, type=Path, help="mtsim-core.js, the core built for the browser")
    parser.add_argument("--folder", required=True, type=Path, help="the folder for a static server")
    parser.add_argument("--single", required=True, type=Path, help="the single self-contained page")
    args = parser.parse_args()
    web: Path = args.web

    folder: Path = args.folder
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    modules = module_order(web, "app.js")
    copied = ["index.html", "style.css", "manifest.webmanifest", "icon.svg", *modules]
    for name in copied:
        shutil.copyfile(web / name, folder / name)
    shutil.copyfile(args.core, folder / "mtsim-core.js")
    files = ["./", *copied, "mtsim-core.js"]
    version = hashlib.sha256(b"".join((folder / f).read_bytes() for f in files[1:])).hexdigest()[:12]
    worker = (web / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    (folder / "sw.js").write_text(worker, encoding="utf-8")

    page = (web / "index.html").read_text(encoding="utf-8")
    style = (web / "style.css").read_text(encoding="utf-8")
    icon = base64.b64encode((web / "icon.svg").read_bytes()).decode("ascii")
    core = args.core.read_text(encoding="utf-8")
    page = page.replace('<link rel="manifest" href="manifest.webmanifest">\n', "")
    page = page.replace('href="icon.svg"', f'href="data:image/svg+xml;base64,{icon}"')
    page = page.replace('<link rel="stylesheet" href="style.css">', f"<style>\n{style}</style>")
    page = page.replace('<script src="mtsim-core.js"></script>', f"<script>\n{inline_script(core)}\n</script>")
    page = page.replace('<script type="module" src="app.js"></script>',
                        f'<script type="module">\n{inline_script(bundle(web, "app.js"))}\n</script>')
    args.single.parent.mkdir(parents=True, exist_ok=True)
    args.single.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
