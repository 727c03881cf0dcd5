// The version history in the real window: the History tab lists the
// drawings' versions newest first, a row's menu undoes to it, adds a branch
// from it and merges to a branch, the graph focuses on a click and scrubs
// with its knob, and the saved file keeps the history.
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "artwork/KesInspectorArtSheet.h"
#include "storage/KesRepository.h"

#include "KesTestImageComparison.h"
#include "KesTirraWindowFixture.h"

#include <QtCore/QTemporaryDir>

namespace {

// Three rectangles side by side at the top of the scene.
inline const QRectF kesHistoryFrames[] = {{20, 20, 60, 50}, {100, 20, 60, 50}, {180, 20, 60, 50}};
inline const QColor kesHistoryLine = kesArtColour(KesArtSheetEditor::selectionColor());
inline const QColor kesHistoryLabel = kesArtColour(KesInspectorArtSheet::accentColor());
inline constexpr int kesHistoryRow = 22;
// The list pane's left column, where its line runs above the graph's pane.
inline constexpr QRect kesHistoryLineColumn(14, 80, 2, 165);

} // namespace

TEST_F(KesTirraWindowTest, TheHistoryListsTheDrawingsAndUndoesBranchesAndMergesFromItsRows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("History.tirra"));
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage untitled = grab(window, QStringLiteral("history-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    const auto drawnAt = [&](const QImage &shown, const QRectF &frame) { return !kesNearColour(shown.pixelColor(inScene(frame.center())), kesSceneGround); };
    // Grabs until the condition holds (or the guard passes).
    const auto grabUntil = [&](const QString &name, const std::function<bool(const QImage &)> &done) {
        QImage shown;
        QElapsedTimer guard;
        guard.start();
        do shown = grab(window, name);
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !done(shown));
        return shown;
    };
    ASSERT_TRUE(desktop.focusWindow(window));
    for (const QRectF &frame : kesHistoryFrames) {
        ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(desktop.xdotool(moveTo(inScene(frame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    moveTo(inScene(frame.center())) + moveTo(inScene(frame.bottomRight())) +
                                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    }
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+2")));

    // 1. Four rows, newest first: the line runs from the first row's middle to the last's.
    const auto lineOf = [&](const QImage &shown) { return kesAreaOfColour(shown, kesHistoryLine, kesHistoryLineColumn); };
    const QImage listed = grabUntil(QStringLiteral("history-listed"), [&](const QImage &shown) {
        return lineOf(shown).height() + 1 >= 3 * kesHistoryRow && drawnAt(shown, kesHistoryFrames[2]);
    });
    const QRect line = lineOf(listed);
    ASSERT_GE(line.height() + 1, 3 * kesHistoryRow) << "the list shows no four rows";
    const int lastRowBottom = line.bottom() + 1 + 10;
    const auto rowCentre = [&](int row, int rows) { return QPoint(80, lastRowBottom - (rows - row) * kesHistoryRow + kesHistoryRow / 2); };
    // The title above the rows, kept to compare with later ones.
    const QRect title(0, lastRowBottom - 4 * kesHistoryRow - 22, 200, 20);
    const QImage mainTitle = listed.copy(title);
    // The graph: "New Document" at the bottom and "Main" above, in the first column.
    const QRect graph(0, 250, 240, listed.height() - 250);
    const QRect mainLabel = kesAreaOfColour(listed, kesHistoryLabel, graph);
    ASSERT_FALSE(mainLabel.isEmpty()) << "no branch label in the graph";
    EXPECT_LT(mainLabel.left(), 40);

    // 2. The second row's menu, "Undo To This Version": two rectangles.
    const auto chooseFromRowMenu = [&](QPoint row, const QStringList &keys) {
        ASSERT_TRUE(desktop.xdotool(moveTo(row) + QStringList{QStringLiteral("click"), QStringLiteral("3")}));
        QThread::msleep(300);
        for (const QString &key : keys) {
            ASSERT_TRUE(desktop.pressKeys(key));
            QThread::msleep(60);
        }
    };
    chooseFromRowMenu(rowCentre(1, 4), {QStringLiteral("Down"), QStringLiteral("Return")});
    const QImage undone = grabUntil(QStringLiteral("history-undone"), [&](const QImage &shown) { return !drawnAt(shown, kesHistoryFrames[2]); });
    EXPECT_FALSE(drawnAt(undone, kesHistoryFrames[2])) << "the third rectangle is still drawn";
    EXPECT_TRUE(drawnAt(undone, kesHistoryFrames[1]));

    // 3. "Add Branch From This Version" on the top row, named "Feature": a second column with its label.
    const QRect undoneLine = lineOf(undone);
    const int undoneRows = (undoneLine.bottom() + 1 + 10 - (lastRowBottom - 4 * kesHistoryRow)) / kesHistoryRow;
    ASSERT_GE(undoneRows, 1);
    chooseFromRowMenu(QPoint(80, lastRowBottom - 4 * kesHistoryRow + kesHistoryRow / 2), {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QThread::msleep(400);
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.typeText(QStringLiteral("Feature")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    const auto secondColumnLabel = [&](const QImage &shown) { return kesAreaOfColour(shown, kesHistoryLabel, graph.adjusted(36, 0, 0, 0)); };
    // Read until both the graph's second column and the list's title have changed: on a loaded machine the
    // first pictures can come before the sheet's answer has reached the panel.
    const QImage branched = grabUntil(QStringLiteral("history-branched"), [&](const QImage &shown) {
        return !secondColumnLabel(shown).isEmpty() && !kesImagesMatch(shown.copy(title), mainTitle, {.channelTolerance = 2, .pixelBudget = 0});
    });
    EXPECT_FALSE(secondColumnLabel(branched).isEmpty()) << "no label in a second column";
    EXPECT_FALSE(kesImagesMatch(branched.copy(title), mainTitle, {.channelTolerance = 2, .pixelBudget = 0})) << "the title still names Main";

    // 4. Draw on the branch, then merge its top row to Main: Main's title returns, with the merged drawing.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    const QRectF featureFrame(20, 100, 60, 50);
    ASSERT_TRUE(desktop.xdotool(moveTo(inScene(featureFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                moveTo(inScene(featureFrame.center())) + moveTo(inScene(featureFrame.bottomRight())) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    grabUntil(QStringLiteral("history-feature-drawn"), [&](const QImage &shown) { return drawnAt(shown, featureFrame); });
    chooseFromRowMenu(QPoint(80, lastRowBottom - 4 * kesHistoryRow + kesHistoryRow / 2),
                      {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    const QImage merged = grabUntil(QStringLiteral("history-merged"), [&](const QImage &shown) {
        return kesImagesMatch(shown.copy(title), mainTitle, {.channelTolerance = 2, .pixelBudget = 0});
    });
    EXPECT_TRUE(kesImagesMatch(merged.copy(title), mainTitle, {.channelTolerance = 2, .pixelBudget = 0})) << "Main's title did not return";
    EXPECT_TRUE(drawnAt(merged, featureFrame)) << "the merge lost the branch's drawing";

    // 5. A click on the Feature branch's dot in the graph's second column focuses it: the title leaves Main.
    // The graph's nodes slide to their places for 0.2 s: read until two pictures of it agree.
    QImage previous;
    const QImage settled = grabUntil(QStringLiteral("history-merged-settled"), [&](const QImage &shown) {
        const bool still = !previous.isNull() && kesImagesMatch(shown.copy(graph), previous.copy(graph), {.channelTolerance = 0, .pixelBudget = 0});
        previous = shown;
        return still;
    });
    const QRect featureDot = kesAreaOfColour(settled, kesArtColour(KesArtSheetEditor::brightNeutralColor()), QRect(28, graph.top(), 16, 400));
    ASSERT_FALSE(featureDot.isEmpty()) << "no dot in the second column";
    ASSERT_TRUE(desktop.xdotool(moveTo(featureDot.center()) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    const QImage clicked = grabUntil(QStringLiteral("history-graph-clicked"), [&](const QImage &shown) {
        return !kesImagesMatch(shown.copy(title), mainTitle, {.channelTolerance = 2, .pixelBudget = 0});
    });
    EXPECT_FALSE(kesImagesMatch(clicked.copy(title), mainTitle, {.channelTolerance = 2, .pixelBudget = 0})) << "the focus stayed on Main";
    EXPECT_FALSE(drawnAt(clicked, kesHistoryFrames[2]));

    // 6. Drag the knob, which rings the focused head at the top of the highlighted line, down below the root:
    // the canvas steps back to the document's first version.
    const QRect highlighted = kesAreaOfColour(clicked, kesHistoryLine, QRect(4, graph.top(), 50, 400));
    ASSERT_FALSE(highlighted.isEmpty());
    const QRect knobTop = kesAreaOfColour(clicked, kesHistoryLine, QRect(4, highlighted.top(), 50, 2));
    const QPoint knob(knobTop.center().x(), highlighted.top() + 7);
    ASSERT_TRUE(desktop.xdotool(moveTo(knob) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + moveTo(knob + QPoint(0, 40)) +
                                moveTo(QPoint(knob.x(), merged.height() - 10)) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    const QImage scrubbed = grabUntil(QStringLiteral("history-scrubbed"), [&](const QImage &shown) {
        return !drawnAt(shown, kesHistoryFrames[0]) && !drawnAt(shown, featureFrame);
    });
    EXPECT_FALSE(drawnAt(scrubbed, kesHistoryFrames[0])) << "the knob did not scrub back to the first version";

    saveAsThroughTheDialogAndQuit(*tirra, window, path, QStringLiteral("history-saved"));
    if (HasFatalFailure()) return;

    // The file keeps the history: both branches and the merge.
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    QStringList branches, infos;
    for (const KesBranchPtr &branch : document->repository()->allBranches()) branches << branch->name();
    for (const KesVersionPtr &version : document->repository()->allVersions()) infos << version->info();
    EXPECT_TRUE(branches.contains(QStringLiteral("Main"))) << branches.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(branches.contains(QStringLiteral("Feature"))) << branches.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(infos.contains(QStringLiteral("Merge"))) << infos.join(QLatin1Char(',')).toStdString();
}
