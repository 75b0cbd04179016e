#!/bin/sh
# The built mtsim-lote as a shell runs it: exit codes, nothing written on a refusal, UTF-8 on the
# terminal, checked writes, a memory cap, JUnit through an XML parser, Gradescope through a JSON
# parser, and its diagrams accepted by Graphviz.
# Usage: end_to_end.sh MTSIM_LOTE EXAMPLES_FOLDER SCRATCH_FOLDER MANUAL_PAGES_FOLDER
set -u
lote=$1
examples=$2
scratch=$3
pages=$4
failures=0

fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# expect CODE DESCRIPTION -- COMMAND...: the exit code must be CODE.
expect() {
  code=$1; what=$2; shift 3
  "$@" >"$scratch/out" 2>"$scratch/err"
  got=$?
  [ "$got" -eq "$code" ] || fail "$what: exit $got, expected $code ($(cat "$scratch/err"))"
}

rm -rf "$scratch" && mkdir -p "$scratch/work" || exit 1
cd "$scratch/work" || exit 1

expect 0 "help" -- "$lote" --help
grep -q "califica" "$scratch/out" || fail "help lists the commands"
expect 0 "version" -- "$lote" --version
expect 0 "command help" -- "$lote" ejecuta --help

expect 0 "run" -- "$lote" ejecuta "$examples/VedOD-Incremento_binario.trn" "<1011>"
grep -q "acepta en 8 pasos" "$scratch/out" || fail "run prints its result"
expect 0 "a Latin letter goes in and out as UTF-8" -- \
  "$lote" ejecuta "$examples/VedOD-Incremento_binario.trn" "<ñ1>" --formato csv
grep -q "^<ñ1>,1,aborta" "$scratch/out" || fail "UTF-8 out: $(cat "$scratch/out")"

printf '<0110> acepta 14\n<10> rechaza\n' >"$scratch/casos"
expect 0 "all cases pass" -- "$lote" prueba "$examples/VedOD-Palindromo.trn" "$scratch/casos"
grep -q "^2 correctos, 0 incorrectos$" "$scratch/out" || fail "summary line"
printf '<0110> rechaza\n' >"$scratch/malos"
expect 1 "a case fails" -- "$lote" prueba "$examples/VedOD-Palindromo.trn" "$scratch/malos"
# The cases from the standard input.
printf '<0110> acepta pasos<=20 cinta=<xxxx>\n' | "$lote" prueba "$examples/VedOD-Palindromo.trn" - \
  >"$scratch/out" 2>"$scratch/err" || fail "cases from the standard input: $(cat "$scratch/err")"
grep -q "^1 correcto, 0 incorrectos$" "$scratch/out" || fail "cases from the standard input: $(cat "$scratch/out")"

# Refusals: exit 2, one ERROR line, nothing on standard output, no file left behind.
for args in "corre" "ejecuta" "ejecuta $scratch/VedOD-no.trn <1>" \
            "ejecuta $examples/VedOD-Palindromo.trn <1111111111111111111111111111>" \
            "convierte $scratch/VedOD-no.trn x.txt" "convierte $examples/VedOD-Palindromo.trn x.dat" \
            "diagrama $examples/RE_Duvodizid_Ayuda.txt" "califica $scratch/no-casos ." \
            "ejecuta $examples/VedOD-Palindromo.trn <11> --max-pasos 0x10"; do
  # shellcheck disable=SC2086
  expect 2 "$args" -- "$lote" $args
  [ -s "$scratch/out" ] && fail "$args wrote to standard output"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "^ERROR: " "$scratch/err" || fail "$args: no ERROR line"
  [ -z "$(ls -A .)" ] || fail "$args left files: $(ls -A .)"
done

# Every write is checked, standard output included.
for args in "ejecuta $examples/VedOD-Palindromo.trn <0110>" "--help" \
            "califica $scratch/casos $examples --formato junit" "diagrama $examples/VedOD-Palindromo.trn"; do
  # shellcheck disable=SC2086
  "$lote" $args >/dev/full 2>"$scratch/err"
  got=$?
  [ "$got" -eq 2 ] || fail "$args > /dev/full: exit $got"
  grep -q "^ERROR: no se puede escribir la salida estándar: No queda espacio en el dispositivo$" \
    "$scratch/err" || fail "$args > /dev/full: $(cat "$scratch/err")"
done

expect 0 "convert" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" VedOD-p.txt
cmp -s VedOD-p.txt "$examples/VedOD-Palindromo.txt" || fail "converted text differs"
expect 2 "no overwrite" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" VedOD-p.txt
expect 0 "forced overwrite" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" VedOD-p.txt --forzar
expect 0 "to JFLAP" -- "$lote" convierte "$examples/VedOD-Palindromo.trn" p.jff
expect 0 "from JFLAP" -- "$lote" convierte p.jff VedOD-p.trn
cmp -s VedOD-p.trn "$examples/VedOD-Palindromo.trn" || fail ".trn -> .jff -> .trn differs"
python3 -c "import sys, xml.etree.ElementTree as T; r = T.parse(sys.argv[1]).getroot(); \
assert r.tag == 'structure' and r.find('type').text == 'turing'; \
blocks = r.findall('automaton/block'); assert len(blocks) == 10, len(blocks); \
assert [b.find('tag').text for b in blocks] == ['Machine' + b.get('id') for b in blocks]; \
assert len(r.findall('automaton/*')) == 10 + len(r.findall('automaton/transition')) + 10" p.jff \
  || fail "the .jff is no JFLAP file"
rm -f VedOD-p.txt VedOD-p.trn p.jff

# JUnit through an XML parser: a testsuite per machine, a testcase per case, a failure each.
printf '<0110> acepta\n<10> rechaza\n<0111> acepta oculto\n' >"$scratch/casos3"
expect 0 "JUnit" -- "$lote" califica "$scratch/casos3" "$examples/VedOD-Palindromo.trn" \
  "$examples/VedOD-Ceros_unos.txt" --formato junit
python3 - "$scratch/out" <<'EOF' || fail "JUnit: $(cat "$scratch/out")"
import sys, xml.etree.ElementTree as T
root = T.parse(sys.argv[1]).getroot()
assert root.tag == "testsuites", root.tag
suites = root.findall("testsuite")
assert [s.get("tests") for s in suites] == ["3", "3"], [s.attrib for s in suites]
assert len(root.findall("testsuite/testcase")) == 6
failures = root.findall("testsuite/testcase/failure")
assert len(failures) == int(root.get("failures")) == 3, len(failures)
assert all(f.get("message") for f in failures)
assert suites[0].findall("testcase")[2].get("name") == "línea 3: caso oculto"
EOF

# Gradescope's results.json through a JSON parser.
expect 1 "Gradescope" -- "$lote" prueba "$examples/VedOD-Palindromo.trn" "$scratch/casos3" --formato gradescope
python3 - "$scratch/out" <<'EOF' || fail "Gradescope: $(cat "$scratch/out")"
import json, sys
results = json.load(open(sys.argv[1], encoding="utf-8"))
assert results["score"] == 2, results["score"]
assert [t["visibility"] for t in results["tests"]] == ["visible", "visible", "hidden"]
assert all(set(t) >= {"name", "score", "max_score", "output", "visibility"} for t in results["tests"])
EOF
expect 1 "VPL" -- "$lote" prueba "$examples/VedOD-Palindromo.trn" "$scratch/casos3" --formato vpl
[ "$(tail -n 1 "$scratch/out")" = "Grade :=>> 2" ] || fail "VPL grade: $(tail -n 1 "$scratch/out")"

# A trace of a million steps in constant memory, and a huge file beside good machines, under a
# memory cap far below their sizes.
cap=200000000
capped() { prlimit --as=$cap "$@"; }
# A sanitizer build reserves more address space than any cap: its runs go uncapped.
capped "$lote" --version >/dev/null 2>&1 || { echo "no memory cap for this build"; capped() { "$@"; }; }
# A binary counter on 22 cells: no configuration comes back within a million steps.
cat >"$scratch/VedOD-contador.txt" <<'EOF'
1 Estado inicial... : r;
2 Estado final .... : f;
3 Alfabeto entrada. : 0 1 b <;
4 Alfabeto estados. : r c f;
5                   : r, 0, D r, 1, D c, b, I -, -, -;
5                   : r, 1, D c, 0, I -, -, - r, <, D;
5                   : -, -, - -, -, - -, -, - -, -, -;
EOF
capped "$lote" ejecuta "$scratch/VedOD-contador.txt" "<0000000000000000000000" \
  --traza --max-pasos 1000000 --formato json >"$scratch/traza.json" 2>"$scratch/err" \
  || fail "a traced run under a memory cap: $(cat "$scratch/err")"
python3 -c "import json, sys; t = json.load(open(sys.argv[1]))[0]['traza']; assert len(t) == 1000001, len(t)" \
  "$scratch/traza.json" || fail "the trace of a million steps"
rm -f "$scratch/traza.json"

mkdir -p "$scratch/entregas"
cp "$examples/VedOD-Palindromo.trn" "$scratch/entregas/VedOD-ana.trn"
cp "$examples/VedOD-Palindromo.txt" "$scratch/entregas/VedOD-beto.txt"
cp "$examples/VedOD-Palindromo.trn" "$scratch/entregas/VedOD-grande.trn"
truncate -s 4G "$scratch/entregas/VedOD-grande.trn"
cp "$examples/VedOD-Palindromo.txt" "$scratch/entregas/VedOD-enorme.txt"
truncate -s 4G "$scratch/entregas/VedOD-enorme.txt"
capped "$lote" califica "$scratch/casos" "$scratch/entregas" --formato csv \
  >"$scratch/out" 2>"$scratch/err" || fail "grading beside huge files under a memory cap: $(cat "$scratch/err")"
grep -q "/VedOD-ana.trn,2,2,2,2," "$scratch/out" || fail "huge files: $(cat "$scratch/out")"
grep -q "/VedOD-beto.txt,2,2,2,2," "$scratch/out" || fail "huge files: $(cat "$scratch/out")"
grep -q "/VedOD-grande.trn,2,2,2,2," "$scratch/out" || fail "a huge binary file is one record: $(cat "$scratch/out")"
grep -q "/VedOD-enorme.txt,0,2,0,2,0,Máquina dañada: tiene 4294967296 bytes" "$scratch/out" \
  || fail "a huge text file: $(cat "$scratch/out")"
rm -rf "$scratch/entregas"

for machine in "$examples"/VedOD-*.trn; do
  "$lote" diagrama "$machine" >"$scratch/dot" || fail "diagram of $machine"
  dot -Tsvg "$scratch/dot" >"$scratch/svg" 2>"$scratch/err" || fail "dot refuses $machine: $(cat "$scratch/err")"
  grep -q "<svg" "$scratch/svg" || fail "no SVG for $machine"
  "$lote" diagrama "$machine" --formato svg >"$scratch/svg2" || fail "SVG of $machine"
  cmp -s "$scratch/svg" "$scratch/svg2" || fail "--formato svg is not dot's SVG for $machine"
done

# Each command's manual page names every option and format its --help lists.
for command in ejecuta prueba califica complejidad convierte valida diagrama; do
  page="$pages/mtsim-lote-$command.1"
  [ -f "$page" ] || { fail "no manual page for $command"; continue; }
  sed 's/\\-/-/g' "$page" >"$scratch/page"
  "$lote" "$command" --help >"$scratch/help"
  for option in $(grep -o -- '--[a-z-]*' "$scratch/help" | sort -u); do
    grep -q -- "$option" "$scratch/page" || fail "the manual page of $command does not name $option"
  done
  sed -n '/^\.SH SINOPSIS/,/^\.SH DESCRIP/p' "$scratch/page" >"$scratch/synopsis"
  for format in $(sed -n 's/.*Formato de la salida: \([a-z, ]*\) (por.*/\1/p' "$scratch/help" | tr -d ,); do
    grep -qw "$format" "$scratch/synopsis" || fail "the synopsis of $command does not name the format $format"
  done
  for section in NOMBRE SINOPSIS DESCRIPCIÓN OPCIONES "ESTADO DE SALIDA" EJEMPLOS; do
    grep -q "^\.SH $section" "$page" || fail "the manual page of $command has no $section"
  done
done

# The pages say what the program does: "Calcula" spaced as the window and the program print it,
# and the undefined state under the result it gives.
if command -v groff >/dev/null 2>&1; then
  "$lote" complejidad "$examples/VedOD-Copia_unaria.trn" "<11>" "<111>" "<11111>" "<11111111>" \
    --calcula 10 >"$scratch/fit" || fail "the fit of Copia_unaria"
  calculated=$(grep '^T(10)' "$scratch/fit")
  LANG=C.UTF-8 groff -man -Tutf8 -P-cbu "$pages/mtsim-lote-complejidad.1" 2>/dev/null | tr '\n' ' ' \
    >"$scratch/page"
  grep -qF "\"$calculated\"" "$scratch/page" ||
    fail "the page of complejidad does not show \"$calculated\" as the program prints it"
  LANG=C.UTF-8 groff -man -Tutf8 -P-cbu "$pages/mtsim-lote.1" 2>/dev/null | tr -s ' \n' '  ' \
    >"$scratch/page"
  grep -qF "rechaza (se detiene en otro estado, o pasa al estado indefinido -)" "$scratch/page" ||
    fail "the page of mtsim-lote does not list the undefined state under rechaza"
fi

[ "$failures" -eq 0 ] && echo "all end-to-end checks passed"
exit "$failures"
