/*
 * Checks which process-wide service roles are filled after each start-up step, by running a helper
 * program and reading what it prints. runServicesProbe starts the helper, waits for it to end and
 * sorts its output into a ProbeRun, which a test compares with fixed expectations or with the role
 * table read in its own process. One test has the helper save an image and examines the pixels;
 * the last starts no helper but searches the source tree for roles the table lacks.
 */
#include "app/KesApplicationServices.h"

#include <gtest/gtest.h>

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <map>

namespace {

// The arrays are indexed by step: 0 is the state before start-up, 1 to 3 the state after that many
// steps. An index for which no line came stays false, and provision stays -1.
struct ProbeRole {
    int provision = -1;
    bool chosen[4] = {};
    bool installed[4] = {};
};

struct ProbeRun {
    std::map<QString, ProbeRole> roles;
    QStringList order; // the table's order
    QStringList otherLines;
};

// Runs the probe in a process of its own (the roles are the process's), offscreen and without a session bus.
ProbeRun runServicesProbe(const QStringList &arguments)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Nothing creates this path in the fresh temporary folder, so a connection to the session bus
    // fails instead of reaching the desktop of whoever runs the tests.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(KES_SERVICES_PROBE), arguments);
    ProbeRun run;
    // False also when the program could not be started, not just after 60 seconds. The run goes
    // back empty then, so a test that relies on its roles has to check first that there are some.
    if (!probe.waitForFinished(60000)) {
        ADD_FAILURE() << "the probe did not finish";
        return run;
    }
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().constData();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A role line has five fields: step, name, provision, chosen, installed. For example "2 X
        // 1 1 0" sets provision 1, chosen[2] true and installed[2] false for X. A line such as
        // "commands 1" fails the number test and goes to otherLines.
        const QStringList f = line.split(QLatin1Char(' '));
        bool isStep = false;
        const int step = f.value(0).toInt(&isStep);
        if (!isStep || f.size() != 5 || step < 0 || step > 3) {
            run.otherLines << line;
            continue;
        }
        ProbeRole &role = run.roles[f[1]];
        // A role is reported again at later steps, so its name is taken at step 0 only; otherwise
        // order would outgrow the table it is compared with.
        if (step == 0) run.order << f[1];
        role.provision = f[2].toInt();
        role.chosen[step] = f[3] == QLatin1String("1");
        role.installed[step] = f[4] == QLatin1String("1");
    }
    return run;
}

constexpr int kLastStep = int(KesServiceProvision::DocumentRoles);

TEST(KesApplicationServicesTest, EachStepInstallsItsRolesAndNoLaterOnes)
{
    const ProbeRun run = runServicesProbe({});
    ASSERT_FALSE(run.roles.empty());
    for (const auto &[name, role] : run.roles) {
        // Provisions 0–2 are the three steps, run as steps 1–3.
        if (role.provision > kLastStep) continue;
        // With provision 1, chosen must be false at steps 0 and 1 and true at steps 2 and 3, so a
        // role that comes too early fails as well as one that comes too late.
        for (int step = 0; step <= 3; ++step)
            EXPECT_EQ(role.chosen[step], step > role.provision) << qPrintable(name) << " after step " << step;
    }
    EXPECT_EQ(run.otherLines, (QStringList{QStringLiteral("commands 1"), QStringLiteral("importer 1")}));
}

TEST(KesApplicationServicesTest, AfterTheStepsEveryRoleAnswersOrSaysWhoBringsIt)
{
    const ProbeRun run = runServicesProbe({});
    ASSERT_FALSE(run.roles.empty());
    const std::vector<KesServiceRole> table = KesApplicationServices::roleTable();
    ASSERT_EQ(std::size_t(run.order.size()), table.size());
    // Neighbouring entries may share a provision, but it must not fall from one entry to the next.
    int lastProvision = 0;
    for (const KesServiceRole &entry : table) {
        const ProbeRole &role = run.roles.at(entry.name);
        switch (entry.provision) {
        case KesServiceProvision::Later:
            EXPECT_FALSE(entry.comesWith.isEmpty()) << qPrintable(entry.name);
            break;
        case KesServiceProvision::NoneNeeded:
            EXPECT_FALSE(entry.note.isEmpty()) << qPrintable(entry.name);
            EXPECT_TRUE(entry.comesWith.isEmpty()) << qPrintable(entry.name);
            break;
        default:
            EXPECT_TRUE(role.installed[3]) << qPrintable(entry.name) << " answers nothing after start-up";
            EXPECT_TRUE(entry.comesWith.isEmpty()) << qPrintable(entry.name);
        }
        // Grouped in the order the application reaches them.
        EXPECT_GE(int(entry.provision), lastProvision) << qPrintable(entry.name);
        lastProvision = int(entry.provision);
    }
}

TEST(KesApplicationServicesTest, ADoubleInstalledBeforeTheStepsStays)
{
    const ProbeRun run = runServicesProbe({QStringLiteral("doubles")});
    EXPECT_EQ(run.otherLines, (QStringList{QStringLiteral("commands 1"), QStringLiteral("kept KesAlertPresenter 1"),
                                           QStringLiteral("kept KesUsageEventSink 1"), QStringLiteral("kept KesHapticFeedbackPerformer 1"),
                                           QStringLiteral("kept importer 1")}));
}

// The badge the root makes from the artwork: a round mark filling its frame
// (looked at: a yellow disc with black arrows), neither nothing nor the square.
TEST(KesApplicationServicesTest, TheSymbolBadgeDrawsTheArtworksRoundMark)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("badge.png"));
    const ProbeRun run = runServicesProbe({QStringLiteral("badge"), path});
    EXPECT_TRUE(run.otherLines.contains(QStringLiteral("commands 1")));
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(64, 64));
    // Partly transparent edge pixels count as covered. The tolerance below admits 2970 to 3461 of
    // the 4096 pixels, so an empty image (0) and a filled square (4096) both fail.
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // A disc covers π/4 of its square.
    EXPECT_NEAR(covered / (64.0 * 64.0), 0.785, 0.06);
    for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)}) EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 32)), 255);
    EXPECT_TRUE(run.otherLines.contains(QStringLiteral("badge %1").arg(covered)));
}

// A role added anywhere in the tree without an entry here would go
// uninstalled without anyone noticing: the sources name every role.
TEST(KesApplicationServicesTest, TheTableNamesEveryRoleTheSourcesReachAndEachOnce)
{
    QSet<QString> named;
    for (const KesServiceRole &entry : KesApplicationServices::roleTable()) {
        EXPECT_FALSE(named.contains(entry.name)) << qPrintable(entry.name) << " twice";
        named.insert(entry.name);
    }
    const QRegularExpression use(QStringLiteral(R"(KesInstalled<\s*(\w+)\s*>)"));
    QSet<QString> reached;
    QDirIterator files(QStringLiteral(KES_SOURCE_ROOT), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = use.globalMatch(text); match.hasNext();) reached.insert(match.next().captured(1));
    }
    reached.remove(QStringLiteral("Role")); // KesInstalled's own
    // Without this, a wrong source root would give an empty set and the loop below would pass
    // without checking anything.
    ASSERT_GT(reached.size(), 20) << "no roles found under " << KES_SOURCE_ROOT;
    for (const QString &role : reached) EXPECT_TRUE(named.contains(role)) << qPrintable(role) << " has no entry in the role table";
}

} // namespace
