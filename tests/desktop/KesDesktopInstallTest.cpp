/*
 * Runs the real `cmake --install` on the build tree and inspects what lands on disk: the menu
 * entry, the MIME type, the icons and the two caches. Three tests read one shared install of the
 * desktop component, made before the first of them and removed after the last, so they must leave
 * the prefix unchanged. The fourth makes its own staged install. The install, the desktop file
 * validator and the MIME type probe are separate processes started through one helper, which hands
 * back an exit code and the text the tests check.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace {

struct ProgramRun {
    // Stays -1 unless the process ends normally, so a check against 0 also fails for a program
    // that never ran.
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends; the environment given replaces the inherited one entirely, so
// callers start from a copy of the system's and edit that.
ProgramRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun run;
    // False both when the program could not start and when two minutes pass; the output is then
    // empty.
    if (!process.waitForFinished(120000)) return run;
    // An exit code means nothing after a crash, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The desktop component installed once into a temporary prefix, as
// `cmake --install build --prefix …` does it for a user (no DESTDIR).
class KesDesktopInstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A DESTDIR inherited from the caller would be put in front of the prefix, and the files
        // would land outside the temporary folder.
        environment.remove(QStringLiteral("DESTDIR"));
        // The result is only stored here; SetUp asserts on it, so each test reports a failed
        // install with its output.
        installRun = new ProgramRun(runProgram(QStringLiteral(KES_CMAKE_COMMAND),
                                        {QStringLiteral("--install"), QStringLiteral(KES_BUILD_ROOT), QStringLiteral("--prefix"), prefix->path(),
                                         QStringLiteral("--component"), QStringLiteral("desktop")},
                                        environment));
    }
    static void TearDownTestSuite()
    {
        delete installRun;
        // Deleting the QTemporaryDir also removes the installed tree.
        delete prefix;
    }
    void SetUp() override { ASSERT_EQ(installRun->exitCode, 0) << qPrintable(installRun->output); }
    static QString share(const QString &path) { return prefix->filePath(QStringLiteral("share/") + path); }

    // Static because GoogleTest builds a new fixture object for each test, while the install is
    // shared.
    static QTemporaryDir *prefix;
    static ProgramRun *installRun;
};
QTemporaryDir *KesDesktopInstallTest::prefix = nullptr;
ProgramRun *KesDesktopInstallTest::installRun = nullptr;

TEST_F(KesDesktopInstallTest, TheMenuEntryIsValidAndOpensDocuments)
{
    const QString entry = share(QStringLiteral("applications/tirra.desktop"));
    ASSERT_TRUE(QFile::exists(entry));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    const ProgramRun validation = runProgram(validator, {entry});
    EXPECT_EQ(validation.exitCode, 0) << qPrintable(validation.output);
    // Hints are fine; warnings and errors are not.
    EXPECT_FALSE(validation.output.contains(QLatin1String("error:"))) << qPrintable(validation.output);
    // Searching the text catches a warning even if the validator exits with 0.
    EXPECT_FALSE(validation.output.contains(QLatin1String("warning:"))) << qPrintable(validation.output);

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Split into lines so that each key must match as a whole line: "Icon=tirra2" would not pass
    // for "Icon=tirra".
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const char *line : {"Exec=tirra %F", "MimeType=application/x-tirra;", "Icon=tirra", "Type=Application"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    // Installing for this machine refreshed the menu's MIME cache.
    EXPECT_TRUE(QFile::exists(share(QStringLiteral("applications/mimeinfo.cache"))));
}

TEST_F(KesDesktopInstallTest, TirraFilesReadAsTheDocumentTypeOnlyWithThePackage)
{
    QTemporaryDir files;
    // Returns the full path; the file is flushed and closed when the lambda's QFile goes out of
    // scope.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The 15 characters and their terminating NUL make the 16-byte SQLite signature; 84 zeros fill
    // it up to the 100 bytes of a database header.
    const QByteArray sqlite = QByteArray("SQLite format 3", 16) + QByteArray(84, '\0');
    // The expected text below lists the results in this order.
    const QStringList paths{write(QStringLiteral("Card.tirra"), sqlite), write(QStringLiteral("Empty.tirra"), QByteArray()),
                            write(QStringLiteral("Upper.TIRRA"), sqlite), write(QStringLiteral("Plain.sqlite"), sqlite)};
    const auto typesWith = [&](const QString &dataDirs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        // A folder that is never created, so types installed in the tester's own home cannot
        // affect the result.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), files.filePath(QStringLiteral("no-home")));
        const ProgramRun run = runProgram(QStringLiteral(KES_MIME_TYPE_PROBE), paths, environment);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
        return run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // The glob is case-insensitive, and an empty file is still named a document; the type is an SQLite file to tools that know only that.
    EXPECT_EQ(typesWith(prefix->filePath(QStringLiteral("share")) + QStringLiteral(":/usr/share")).join(QLatin1Char('|')),
              QStringLiteral("Card.tirra application/x-tirra 1|Empty.tirra application/x-tirra 1|Upper.TIRRA application/x-tirra 1|"
                             "Plain.sqlite application/vnd.sqlite3 1"));
    // Without the package the desktop does not know the type.
    const QStringList without = typesWith(QStringLiteral("/usr/share"));
    // Without this, empty output would let the loop below pass without checking anything.
    ASSERT_EQ(without.size(), 4);
    for (const QString &line : without) EXPECT_FALSE(line.contains(QLatin1String("x-tirra"))) << qPrintable(line);
    EXPECT_TRUE(QFile::exists(share(QStringLiteral("mime/mime.cache"))));
}

TEST_F(KesDesktopInstallTest, TheIconsAreDrawnAtEverySizeFromTheArtwork)
{
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        for (const char *icon : {"apps/tirra.png", "mimetypes/application-x-tirra.png"}) {
            // The first arg fills both %1 places, the second %2: 16 gives
            // icons/hicolor/16x16/apps/tirra.png.
            const QString path = share(QStringLiteral("icons/hicolor/%1x%1/%2").arg(size).arg(QLatin1String(icon)));
            const QImage image(path);
            // A missing or unreadable file loads as a null image of size 0 × 0 and stops here,
            // before its pixels are read.
            ASSERT_EQ(image.size(), QSize(size, size)) << qPrintable(path);
            // Neither blank nor a full square: the artwork has its own outline.
            int opaque = 0;
            // Only fully opaque pixels count, not soft edges. At size 16 the count must lie
            // between 86 and 255 of 256.
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
            EXPECT_GT(opaque, size * size / 3) << qPrintable(path);
            EXPECT_LT(opaque, size * size) << qPrintable(path);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << qPrintable(path) << ": a corner";
        }
    }
}

// Installing into a staging folder (DESTDIR, as packagers do) copies the
// program and the files and leaves the databases to the package manager.
TEST(KesDesktopStagedInstallTest, ADestdirInstallRunsNoDatabaseUpdate)
{
    QTemporaryDir stage;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), stage.path());
    // No component is named, so the program is installed along with the desktop files. DESTDIR
    // goes before the prefix: /usr becomes usr inside the stage folder.
    const ProgramRun run = runProgram(QStringLiteral(KES_CMAKE_COMMAND),
                               {QStringLiteral("--install"), QStringLiteral(KES_BUILD_ROOT), QStringLiteral("--prefix"), QStringLiteral("/usr")},
                               environment);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.output);
    const QFileInfo program(stage.filePath(QStringLiteral("usr/bin/tirra")));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    EXPECT_TRUE(QFile::exists(stage.filePath(QStringLiteral("usr/share/mime/packages/tirra.xml"))));
    EXPECT_TRUE(QFile::exists(stage.filePath(QStringLiteral("usr/share/applications/tirra.desktop"))));
    EXPECT_FALSE(QFile::exists(stage.filePath(QStringLiteral("usr/share/mime/mime.cache"))));
    EXPECT_FALSE(QFile::exists(stage.filePath(QStringLiteral("usr/share/applications/mimeinfo.cache"))));
}

} // namespace
