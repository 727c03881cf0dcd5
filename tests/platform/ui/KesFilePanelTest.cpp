// The file panels' name filters and the suffix a saved file always carries.
#include "platform/ui/KesFilePanel.h"

#include "KesTestFilePanel.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

TEST(KesFilePanel, NameFiltersComeFromSuffixesAndMimeTypes)
{
    EXPECT_EQ(kesFilePanelNameFilter({}), QString());
    EXPECT_EQ(kesFilePanelNameFilter({QStringLiteral("tirra")}), QStringLiteral("(*.tirra)"));
    EXPECT_EQ(kesFilePanelNameFilter({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("png")}), QStringLiteral("(*.png *.jpg)"));
    const QString fromMime = kesFilePanelNameFilter({QStringLiteral("image/png")});
    EXPECT_TRUE(fromMime.contains(QStringLiteral("*.png"))) << fromMime.toStdString();
}

TEST(KesFilePanel, ASavedFileAlwaysCarriesTheSuffix)
{
    struct Case {
        const char *chosen;
        const char *suffix;
        const char *saved;
    };
    const Case cases[] = {
        {"/tmp/Card", "tirra", "/tmp/Card.tirra"},
        {"/tmp/Card.tirra", "tirra", "/tmp/Card.tirra"},
        {"/tmp/Card.TIRRA", "tirra", "/tmp/Card.TIRRA"},
        {"/tmp/Card.v2", "tirra", "/tmp/Card.v2.tirra"},
        {"/tmp/Card", "", "/tmp/Card"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kesFilePanelWithSuffix(QUrl::fromLocalFile(QString::fromUtf8(c.chosen)), QString::fromLatin1(c.suffix)),
                  QUrl::fromLocalFile(QString::fromUtf8(c.saved)))
            << c.chosen;
}

// The panel without blocking: by default the blocking panel's answer reaches
// the completion later, as response 1 with the file or 0 without one.
TEST(KesFilePanel, TheOpenPanelWithoutBlockingAnswersLater)
{
    KesTestWidgetApplication();
    KesTestFilePanel panel;
    panel.answerOpenWith(QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")));
    panel.answerOpenWith(std::nullopt);
    std::vector<std::pair<long, QUrl>> answers;
    for (int i = 0; i < 2; ++i)
        panel.beginOpenPanel(QStringLiteral("Open Image"), {QStringLiteral("png")}, nullptr, [&](long response, const QUrl &url) {
            answers.emplace_back(response, url);
        });
    EXPECT_TRUE(answers.empty()) << "never inside the call";
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(1L, QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))));
    EXPECT_EQ(answers[1], std::make_pair(0L, QUrl()));
    ASSERT_EQ(panel.openRequests().size(), 2u);
    EXPECT_EQ(panel.openRequests()[0].types, QStringList{QStringLiteral("png")});
}

// The built-in panel answers from the event loop once the dialog's own
// handling of the close has returned, never inside its finished signal: an
// answer that turns the loop would delete the dialog under Qt's code.
TEST(KesFilePanel, TheBuiltInOpenPanelAnswersAfterItsDialogHasClosed)
{
    KesTestWidgetApplication();
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("picture.png"));
    QFile(picture).open(QIODevice::WriteOnly);
    for (const bool accept : {false, true}) {
        std::vector<std::pair<long, QUrl>> answers;
        KesFilePanel::builtIn()->beginOpenPanel(QStringLiteral("Open Image"), {QStringLiteral("png")}, nullptr,
                                                [&](long response, const QUrl &url) { answers.emplace_back(response, url); });
        QFileDialog *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible()) dialog = found;
        ASSERT_NE(dialog, nullptr) << "the panel's dialog";
        bool answeredInSignal = false;
        QObject::connect(dialog, &QFileDialog::finished, dialog, [&] { answeredInSignal = !answers.empty(); });
        if (accept) {
            // A chosen file comes back as response 1 with it.
            dialog->setDirectory(folder.path());
            dialog->selectFile(picture);
            // Through the dialog base, where accepting is public; the file dialog checks the file.
            QMetaObject::invokeMethod(dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
        }
        QElapsedTimer guard;
        guard.start();
        while (answers.empty() && guard.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(answeredInSignal) << "answered inside the dialog's finished signal";
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, accept ? 1 : 0);
        if (accept) EXPECT_EQ(answers[0].second, QUrl::fromLocalFile(picture));
        else EXPECT_EQ(answers[0].second, QUrl());
    }
}
