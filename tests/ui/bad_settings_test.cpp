// A bad Config.dat at start-up: one error box that says why, then the session goes on with the
// default settings, so that machines list and load; "Guarda config" later makes a regular file
// one whole record and never writes anything else.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>

#include "files/settings.h"
#include "../files/file_snapshot.h"
#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;
namespace fs = std::filesystem;

namespace {

using mtsim::filetest::Snapshot;

// Set in the environment of a child that runs one row as a user without root's powers.
constexpr const char* kUnprivilegedChild = "MTSIM_BAD_SETTINGS_UNPRIVILEGED";

enum class BadFile {
  Short,
  Empty,
  Fifo,
  Directory,
  BrokenLink,
  LinkToDevZero,
  UnreadableInAReadOnlyFolder,
  UnreadableInAWritableFolder,
  MissingOnAFullDisk,
};

const QString kDefaultsInUse = QStringLiteral("\nCUIDADO: Se usa la configuración inicial");
const QString kNotStored = QStringLiteral("CUIDADO: La configuración no pudo ser almacenada");

// What a user can see at the name: its kind, a link's target or a regular file's bytes.
// The record of the defaults as "Guarda config" stores it with the interval 25.
std::string SavedRecord() {
  OperatingParameters params;
  params.autoInterval = 25;
  params.stepLimit = 999;
  params.optionFlag1 = 'B';  // the input kind's caption
  params.optionFlag2 = 'S';
  params.outputKind = 'B';
  params.inputKind = 'B';
  params.trailingBytes.fill(' ');
  const auto record = EncodeSettings(params);
  return std::string(record.begin(), record.end());
}

// A full disk of its own: a small tmpfs mounted over the test's folder, its blocks and inodes
// taken. Unmounted before the folder goes.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=65536,nr_inodes=32,mode=0755") == 0;
    if (!mounted_) whyNot_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
  }
  ~FullDisk() {
    if (mounted_ && ::umount(folder_.c_str()) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }

  // Takes every free block, then every free inode; true when the system said there is no room.
  bool Fill() const {
    const int filler = ::open((folder_ / "relleno").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (filler < 0) return false;
    const std::string chunk(4096, 'r');
    bool noBlocks = false;
    for (int i = 0; i < 1000 && !noBlocks; ++i) {
      if (::write(filler, chunk.data(), chunk.size()) < 0) noBlocks = errno == ENOSPC;
    }
    ::close(filler);
    for (int i = 0; i < 1000; ++i) {
      const int fd = ::open((folder_ / ("nodo-" + std::to_string(i))).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return noBlocks && errno == ENOSPC;
      ::close(fd);
    }
    return false;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string whyNot_;
};

// Puts the bad Config.dat (the folder's mode is set by the caller); false when this system
// cannot make it.
bool PutBadFile(BadFile kind, const fs::path& config) {
  const auto regular = [&config](std::string_view bytes, fs::perms mode) {
    std::ofstream(config, std::ios::binary) << bytes;
    fs::permissions(config, mode);
    return true;
  };
  switch (kind) {
    case BadFile::Short: return regular(std::string(100, 'x'), fs::perms(0644));
    case BadFile::Empty: return regular("", fs::perms(0644));
    case BadFile::Fifo: return ::mkfifo(config.c_str(), 0666) == 0;
    case BadFile::Directory: return fs::create_directory(config);
    case BadFile::BrokenLink: return ::symlink("no-existe.dat", config.c_str()) == 0;
    case BadFile::LinkToDevZero: return ::symlink("/dev/zero", config.c_str()) == 0;
    case BadFile::UnreadableInAReadOnlyFolder:
    case BadFile::UnreadableInAWritableFolder: return regular(std::string(238, 'u'), fs::perms::none);
    case BadFile::MissingOnAFullDisk: return true;
  }
  return false;
}

}  // namespace

class BadSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void sessionGoesOnWithTheDefaults_data();
  void sessionGoesOnWithTheDefaults();
};

void BadSettingsTest::sessionGoesOnWithTheDefaults_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("unprivileged");  // only file modes stop it: run without root's powers
  QTest::addColumn<bool>("replaced");      // replaced by the defaults at start-up
  QTest::addColumn<bool>("savedWhole");    // "Guarda config" makes it one whole record
  const QString shortFile = QStringLiteral("Error de E/S al leer 'Config.dat': Fin de archivo inesperado");
  const QString cannotCreate = QStringLiteral("No se puede crear 'Config.dat': ");
  QTest::newRow("shorter than a record") << int(BadFile::Short) << shortFile + kDefaultsInUse
                                         << false << false << true;
  QTest::newRow("empty") << int(BadFile::Empty) << shortFile + kDefaultsInUse << false << false << true;
  QTest::newRow("FIFO") << int(BadFile::Fifo)
                        << cannotCreate + QStringLiteral("No es un archivo normal") + kDefaultsInUse
                        << false << false << false;
  QTest::newRow("directory") << int(BadFile::Directory)
                             << cannotCreate + QStringLiteral("Es una carpeta") + kDefaultsInUse
                             << false << false << false;
  QTest::newRow("broken link")
      << int(BadFile::BrokenLink)
      << cannotCreate + QStringLiteral("No existe el archivo o la carpeta") + kDefaultsInUse << false
      << false << false;
  QTest::newRow("link to /dev/zero")
      << int(BadFile::LinkToDevZero)
      << cannotCreate + QStringLiteral("No es un archivo normal") + kDefaultsInUse << false << false
      << false;
  QTest::newRow("unreadable in a read-only folder")
      << int(BadFile::UnreadableInAReadOnlyFolder)
      << cannotCreate + QStringLiteral("Permiso denegado") + kDefaultsInUse << true << false
      << false;
  QTest::newRow("unreadable in a writable folder")
      << int(BadFile::UnreadableInAWritableFolder)
      << QStringLiteral("Error de E/S al leer 'Config.dat': Permiso denegado\n"
                        "CUIDADO: La configuración fue reemplazada por la inicial")
      << true << true << true;
  QTest::newRow("missing on a full disk")
      << int(BadFile::MissingOnAFullDisk)
      << cannotCreate + QStringLiteral("No queda espacio en el dispositivo") + kDefaultsInUse << false
      << false << false;
}

void BadSettingsTest::sessionGoesOnWithTheDefaults() {
  QFETCH(int, kind);
  QFETCH(QString, box);
  QFETCH(bool, unprivileged);
  QFETCH(bool, replaced);
  QFETCH(bool, savedWhole);
  const auto bad = static_cast<BadFile>(kind);

  // Root may read and write any file: this row runs again in a child without root's powers.
  if (unprivileged && ::geteuid() == 0) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kUnprivilegedChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("sessionGoesOnWithTheDefaults:") + QString::fromUtf8(QTest::currentDataTag())});
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());
    return;
  }

  FormHarness h;
  // The folder's mode is given back before the harness removes it, also when a check fails.
  struct ModeBack {
    fs::path folder;
    ~ModeBack() {
      std::error_code ignored;
      fs::permissions(folder, fs::perms(0755), ignored);
    }
  };
  std::optional<FullDisk> disk;
  const ModeBack modeBack{h.folder()};
  const fs::path config = h.folder() / "Config.dat";
  if (bad == BadFile::MissingOnAFullDisk) {
    disk.emplace(h.folder());
    if (!disk->mounted()) QSKIP(disk->whyNot().c_str());
  }
  h.writeMachine(WalkerMachine(), "<01>");  // VedOD-Caminante.trn, the default kind
  QVERIFY(PutBadFile(bad, config));
  if (disk) QVERIFY(disk->Fill());
  const bool readOnly = bad == BadFile::UnreadableInAReadOnlyFolder;
  fs::permissions(h.folder(), fs::perms(readOnly ? 0555 : 0755));
  const std::string before = Snapshot(config);

  h.start();
  QCOMPARE(h.dialogs.size(), std::size_t{1});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Error);
  QCOMPARE(h.dialogs[0].text, box);
  if (replaced) {
    QCOMPARE(fs::file_size(config), kSettingsRecordSize);
  } else {
    QVERIFY2(Snapshot(config) == before, "the file is left as it is until \"Guarda config\"");
  }

  // The default settings are in memory and shown.
  h.click("Button8");
  QCOMPARE((QStringList{h.text("Edit22"), h.text("Edit23"), h.text("Button26"), h.text("Button9"),
                        h.text("Button17")}),
           (QStringList{"10", "999", "", "B", "B"}));
  h.click("Button11");

  // Machines list and load.
  h.click("Button5");
  QCOMPARE(h.lines("ListBox2").size(), 1);
  QVERIFY(h.lines("ListBox2")[0].endsWith(QStringLiteral(" VedOD-Caminante")));
  h.clickLine("ListBox2", 0);
  QVERIFY(h.session().machine().loaded);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.dialogs.size(), std::size_t{1});

  // "Guarda config": one whole record in a regular file; anything else is never written.
  h.click("Button8");
  h.type("Edit22", QStringLiteral("25"));
  h.click("Button10");
  QVERIFY(!h.visible("GroupBox6"));
  if (savedWhole) {
    QCOMPARE(h.dialogs.size(), std::size_t{1});
    QVERIFY2(Snapshot(config) == SavedRecord(), "one whole record");
  } else {
    QCOMPARE(h.lastText(), kNotStored);
    QVERIFY2(Snapshot(config) == before, "never written");
  }
  QCOMPARE(int(h.session().parameters().autoInterval), 25);
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kUnprivilegedChild) && ::geteuid() == 0 &&
      (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    return 100;  // "nobody" could not be become
  }
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  BadSettingsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "bad_settings_test.moc"
