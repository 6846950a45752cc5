// File output onto targets that cannot be written: a full file system, a folder without write
// permission, a folder that is missing, a folder where the file should go. Each shows the path
// and the message, keeps what was there byte for byte, leaves no temporary file, and leaves
// the dialog Built and able to save elsewhere.
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <map>

#include "GuiTestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/GlobalWaves.h"
#include "effects/PhaseInvert.h"
#include "effects/RenderStep.h"
#include "platform/MessageBox.h"

namespace {

const QString kCannotWrite = " に書き込むことができません";
const QByteArray kEarlierFile = "an earlier result the user keeps";
// Below the size of the saved result, so the write fails partway.
constexpr rlim_t kFileSizeLimit = 4096;
constexpr uid_t kNobody = 65534;

// Every file and folder below root, hidden ones included, with the bytes of each file.
std::map<QString, QByteArray> SnapshotOf(const QString& root) {
  std::map<QString, QByteArray> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    entries[path] = it.fileInfo().isDir() ? QByteArray("<folder>") : ReadWholeFile(path);
  }
  return entries;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// While alive, files of this process cannot grow past limit, and going past it fails the
// write instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    struct rlimit lowered = m_saved;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
    m_savedHandler = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_savedHandler);
  }

 private:
  struct rlimit m_saved {};
  sighandler_t m_savedHandler;
};

// While alive, this thread's file access is that of an ordinary user, so that permission bits
// hold for a test run as root too.
class OrdinaryUserFileAccess {
 public:
  OrdinaryUserFileAccess() : m_saved(static_cast<uid_t>(setfsuid(geteuid() == 0 ? kNobody : -1))) {}
  ~OrdinaryUserFileAccess() { setfsuid(m_saved); }

 private:
  uid_t m_saved;
};

}  // namespace

class SaveFailureTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_sourceFolder.isValid());
    const QString source = m_sourceFolder.filePath("source.wav");
    WriteTestWave(source, 2, 8000, 16, 3000);
    QVERIFY(LoadSourceWave(source.toStdString()).Loaded());
  }

  void init() {
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  }

  void anUnwritableTargetIsShownAndChangesNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("full file system") << "full";
    QTest::newRow("folder without write permission") << "read-only folder";
    QTest::newRow("missing folder") << "missing folder";
    QTest::newRow("target is a folder") << "folder";
  }

  void anUnwritableTargetIsShownAndChangesNothing() {
    QFETCH(QString, target);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Others may enter it, so that only the permission of the folder below decides.
    QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    QString path = scratch.filePath("earlier result.wav");
    if (target == "full") WriteFile(path, kEarlierFile);
    if (target == "read-only folder") {
      QVERIFY(QDir(scratch.path()).mkdir("locked"));
      path = scratch.filePath("locked/earlier result.wav");
      WriteFile(path, kEarlierFile);
      QVERIFY(QFile::setPermissions(scratch.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner |
                                                                    QFile::ReadOther |
                                                                    QFile::ExeOther));
    }
    if (target == "missing folder") path = scratch.filePath("no such folder/out.wav");
    if (target == "folder") {
      QVERIFY(QDir(scratch.path()).mkdir("out.wav"));
      path = scratch.filePath("out.wav");
      WriteFile(path + "/inside.txt", kEarlierFile);
    }
    const auto before = SnapshotOf(scratch.path());
    const QString goodTarget = m_sourceFolder.filePath(QString("after %1.wav").arg(target));

    RecordedMessages messages;
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(path);
    fileDialog.Answer(goodTarget);
    CEffectDlg dialog(kPhaseInvertEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      {
        std::optional<FileSizeLimit> limit;
        std::optional<OrdinaryUserFileAccess> ordinaryUser;
        if (target == "full") limit.emplace(kFileSizeLimit);
        if (target == "read-only folder") ordinaryUser.emplace();
        Click(dialog, kFileOutputButton);
      }
      QCOMPARE(StateOf(dialog), kBuilt);
      QCOMPARE(messages.Texts(), QStringList{path + kCannotWrite});
      QCOMPARE(messages.All().front().caption, dialog.windowTitle());
      QVERIFY(SnapshotOf(scratch.path()) == before);

      // The same result still saves where it can.
      Click(dialog, kFileOutputButton);
      QCOMPARE(messages.Texts().size(), 1);
      QCOMPARE(StateOf(dialog), kBuilt);
    });
    QCOMPARE(fileDialog.Requests().size(), size_t{2});
    const QByteArray saved = ReadWholeFile(goodTarget);
    QCOMPARE(saved.size(), qsizetype{44} + g_resultWave.ByteLength());
    QVERIFY(saved.mid(44) == QByteArray(reinterpret_cast<const char*>(g_resultWave.Data()),
                                        g_resultWave.ByteLength()));
  }

  // Past a file-size limit the default action of SIGXFSZ ends the process in the middle of a
  // save, leaving its temporary file; the program must ignore it.
  void theProgramSurvivesAFileSizeLimit() {
    QProcess program;
    program.start(ORBELLE_PROGRAM_PATH, QStringList{});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const QString status = QString("/proc/%1/status").arg(program.processId());
    const auto ignoresFileSizeSignal = [&] {
      for (const QByteArray& line : ReadWholeFile(status).split('\n')) {
        if (!line.startsWith("SigIgn:")) continue;
        const unsigned long long mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
        return (mask >> (SIGXFSZ - 1) & 1) != 0;
      }
      return false;
    };
    QDeadlineTimer giveUp(10000);
    bool ignores = false;
    while (!(ignores = ignoresFileSizeSignal()) && !giveUp.hasExpired()) QThread::msleep(10);
    program.kill();
    program.waitForFinished();
    QVERIFY2(ignores, "the program does not ignore SIGXFSZ");
  }

 private:
  QTemporaryDir m_sourceFolder;
};

QTEST_MAIN(SaveFailureTest)
#include "SaveFailureTest.moc"
