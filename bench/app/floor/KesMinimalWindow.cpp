// The floor of the start-up benchmarks: a Qt program that shows one plain
// window the size of a document window and reports its first painted frame
// as the application does ("first-frame <window id>" on standard error).
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdio>

namespace {

class KesMinimalWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(40, 40, 40));
        if (m_reported) return;
        m_reported = true;
        // On the next turn, once the painted contents reached the screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::fprintf(stderr, "first-frame %llu\n", static_cast<unsigned long long>(winId()));
                std::fflush(stderr);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    KesMinimalWindow window;
    window.resize(1200, 800);
    window.show();
    return application.exec();
}
