// The file panels' name filters and the suffix a saved file always carries.
#include "platform/ui/KesFilePanel.h"

#include "KesTestFilePanel.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QCoreApplication>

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
