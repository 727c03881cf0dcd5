// A window of known colours for the desktop harness's own test: a blue
// ground with an orange square in its top left corner, and a line field
// along the bottom. It reports on standard error what the test waits on:
//
//     painted <window id>      after the first paint of the shown window
//     focused                  when the field has the keyboard focus
//     typed <text>             when Return is pressed in the field
//
// Ctrl+Q quits (exit code 0).
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <cstdio>

namespace {

class KesColourWindow final : public QWidget {
public:
    KesColourWindow()
    {
        setWindowTitle(QStringLiteral("Colour probe"));
        setFixedSize(240, 160);
        m_field.setGeometry(10, 120, 220, 30);
        connect(&m_field, &QLineEdit::returnPressed, this, [this] {
            std::fprintf(stderr, "typed %s\n", qPrintable(m_field.text()));
        });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now == &m_field) std::fprintf(stderr, "focused\n");
        });
        auto *quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
        connect(quit, &QShortcut::activated, qApp, &QApplication::quit);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 90, 200));
        painter.fillRect(QRect(10, 10, 40, 40), QColor(250, 140, 20));
        if (!m_reported) {
            m_reported = true;
            // After this paint reaches the screen, on the next turn of the loop.
            QMetaObject::invokeMethod(
                this, [this] { std::fprintf(stderr, "painted %llu\n", static_cast<unsigned long long>(winId())); }, Qt::QueuedConnection);
        }
    }

private:
    QLineEdit m_field{this};
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    QApplication application(argc, argv);
    KesColourWindow window;
    window.show();
    return application.exec();
}
