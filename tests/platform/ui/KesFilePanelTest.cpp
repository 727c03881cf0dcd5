// The file panels' name filters and the suffix a saved file always carries.
#include "platform/ui/KesFilePanel.h"

#include "KesTestSupport.h"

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
