// A drag source for the window tests, standing in for the file manager: a
// small grey window at the screen position given that, when pressed, drags
// the files named on its command line as their URLs (text/uri-list), as a
// file manager offers a selection. It reports on standard error what the
// test waits on:
//
//     shown <window id>        once the window is on the screen
//     dragging                 when the drag has begun
//     accepted                 when the window under the pointer takes the drop
//     dropped <action>         when the drag is over (1: copied, 0: ignored)
//
//     kes_drag_source_probe <x> <y> <file>…
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdio>

namespace {

class KesDragSource final : public QWidget {
public:
    explicit KesDragSource(QList<QUrl> files) : m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setFixedSize(80, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(128, 128, 128));
        if (!m_reported) {
            m_reported = true;
            QMetaObject::invokeMethod(
                this, [this] { std::fprintf(stderr, "shown %llu\n", static_cast<unsigned long long>(winId())); }, Qt::QueuedConnection);
        }
    }
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(m_files);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) std::fprintf(stderr, "accepted\n");
        });
        std::fprintf(stderr, "dragging\n");
        const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
        std::fprintf(stderr, "dropped %d\n", done == Qt::CopyAction ? 1 : 0);
    }

private:
    QList<QUrl> m_files;
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 4) return 2;
    QList<QUrl> files;
    for (int i = 3; i < argc; ++i) files << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    KesDragSource source(files);
    source.move(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt());
    source.show();
    return application.exec();
}
