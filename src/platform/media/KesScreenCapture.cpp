/*
 * Reads the X root window into a System V shared-memory segment and hands out a private copy of it
 * per frame. start() builds the connection, segment and attachment step by step and tries one read
 * before the thread exists; a failure on the way goes through release(). From then on the filming
 * thread uses the connection, with grab() filling a frame and drawCursor() and drawRing() painting
 * on it. stop() clears the running flag, joins the thread and then releases, so the members other
 * than that flag need no lock.
 */
#include "platform/media/KesScreenCapture.h"

#include <QtCore/QElapsedTimer>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

KesScreenCapture::~KesScreenCapture() = default;

double KesScreenCapture::now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

class X11ScreenCapture final : public KesScreenCapture {
public:
    // The thread works on this object's members, so it has to be joined before they go.
    ~X11ScreenCapture() override { stop(); }

    bool start(const QRect &crop, bool capturesClicks, FrameHandler frames, ErrorHandler errors, KesError *error) override
    {
        // A second start ends the running capture first, since the members hold one connection and
        // one segment.
        stop();
        // Undoes whatever start() has set up so far; release() copes with a half-built state
        // because unset handles keep their empty values.
        const auto refuse = [&](const QString &why) {
            release();
            return KesSetError(error, KesScreenCaptureErrorDomain, KesScreenCaptureError_Refused, QStringLiteral("The screen cannot be recorded."),
                               why);
        };
        if (crop.isEmpty()) return refuse(QStringLiteral("There is nothing to record."));
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect reports failure through a connection object in an error state, which still
        // has to be disconnected; release() does that.
        if (!m_connection || xcb_connection_has_error(m_connection)) return refuse(QStringLiteral("No X server can be reached."));
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return refuse(QStringLiteral("The X screen is missing."));
        m_root = it.data->root;
        const QRect screen(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);
        // Frames cover just the part on the screen: a crop at x -50 with width 200 becomes x 0
        // with width 150.
        m_crop = crop.intersected(screen);
        if (m_crop.isEmpty()) return refuse(QStringLiteral("The window is not on the screen."));
        // The segment size, the row stride and the alpha pass below all count four bytes per
        // pixel.
        if (it.data->root_depth != 24 && it.data->root_depth != 32) return refuse(QStringLiteral("The screen's depth is not 24 or 32 bits."));

        const xcb_query_extension_reply_t *shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
        if (!shm || !shm->present) return refuse(QStringLiteral("The X server offers no shared-memory images."));
        // The first factor is widened so that the product is not computed in int; 1920 x 1080
        // gives 8,294,400 bytes.
        const std::size_t bytes = std::size_t(m_crop.width()) * m_crop.height() * 4;
        m_shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_shmId < 0) return refuse(QStringLiteral("No shared memory for the frames."));
        m_shmAddress = static_cast<unsigned char *>(shmat(m_shmId, nullptr, 0));
        // shmat signals failure with -1, not null; the pointer is reset so that release() does not
        // detach it.
        if (m_shmAddress == reinterpret_cast<unsigned char *>(-1)) {
            m_shmAddress = nullptr;
            return refuse(QStringLiteral("No shared memory for the frames."));
        }
        m_segment = xcb_generate_id(m_connection);
        // The checked request waits for the server's answer, so a refused attach is known here and
        // m_segment goes back to 0, which tells release() there is nothing to detach.
        xcb_generic_error_t *attachError = xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, m_shmId, 0));
        if (attachError) {
            free(attachError);
            m_segment = 0;
            return refuse(QStringLiteral("The X server refused the shared memory."));
        }
        // Marked for removal now: it goes once both sides have detached.
        shmctl(m_shmId, IPC_RMID, nullptr);
        // One frame at once, so that a refusal is a refusal of the start.
        KesError first;
        // With no frame to fill, grab() stops after the server's reply and neither copies pixels
        // nor draws a cursor.
        if (!grab(nullptr, false, &first)) return refuse(first.info);

        const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        m_hasCursor = fixes && fixes->present;
        // XFixes expects the client to announce its version before other requests; the reply is
        // fetched just to complete the exchange.
        if (m_hasCursor) free(xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr));

        // Set before the thread starts, or its loop could see false and end at once.
        m_running = true;
        m_thread = std::thread([this, capturesClicks, frames = std::move(frames), errors = std::move(errors)] {
            using clock = std::chrono::steady_clock;
            auto next = clock::now();
            while (m_running.load()) {
                KesScreenCaptureFrame frame;
                KesError failure;
                // On failure the thread ends itself after one report; it stays joinable, and the
                // connection and segment stay held until stop().
                if (!grab(&frame, capturesClicks, &failure)) {
                    if (errors) errors(failure);
                    return;
                }
                if (frames) frames(frame);
                next += std::chrono::microseconds(16667);
                const auto now = clock::now();
                // A late frame moves the schedule to the present: if one takes 40 ms, the next
                // starts immediately and no burst follows to catch up.
                if (next < now) next = now;
                std::this_thread::sleep_until(next);
            }
        });
        return true;
    }

    void stop() override
    {
        m_running = false;
        // Waits for a handler in progress, so stop() must not be called from a handler, which
        // would make the thread join itself.
        if (m_thread.joinable()) m_thread.join();
        release();
    }

private:
    bool grab(KesScreenCaptureFrame *frame, bool capturesClicks, KesError *error)
    {
        // Taken before the request, so the stamp does not include the server's reply time or the
        // copying.
        const double time = KesScreenCapture::now();
        xcb_generic_error_t *xerror = nullptr;
        xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(
            m_connection,
            xcb_shm_get_image(m_connection, m_root, std::int16_t(m_crop.x()), std::int16_t(m_crop.y()), std::uint16_t(m_crop.width()),
                              std::uint16_t(m_crop.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
            &xerror);
        if (!reply) {
            free(xerror);
            return KesSetError(error, KesScreenCaptureErrorDomain, KesScreenCaptureError_Failed, QStringLiteral("The screen could not be read."),
                               QStringLiteral("The X server refused the picture of the screen."));
        }
        free(reply);
        if (!frame) return true;
        const int w = m_crop.width(), h = m_crop.height();
        frame->width = w, frame->height = h, frame->bytesPerRow = w * 4, frame->time = time;
        // This constructor copies the bytes, so the next grab can overwrite the segment while a
        // handler still keeps this frame.
        frame->pixels = QByteArray(reinterpret_cast<const char *>(m_shmAddress), qsizetype(w) * h * 4);
        auto *bgra = reinterpret_cast<unsigned char *>(frame->pixels.data());
        // The screen has no alpha: opaque.
        for (qsizetype i = 3; i < frame->pixels.size(); i += 4) bgra[i] = 255;
        if (m_hasCursor) drawCursor(*frame, capturesClicks);
        return true;
    }

    void drawCursor(KesScreenCaptureFrame &frame, bool capturesClicks)
    {
        xcb_xfixes_get_cursor_image_reply_t *cursor =
            xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr);
        if (!cursor) return;
        auto *bgra = reinterpret_cast<unsigned char *>(frame.pixels.data());
        const std::uint32_t *image = xcb_xfixes_get_cursor_image_cursor_image(cursor);
        // The reported position is that of the hot spot, so the picture's corner lies xhot and
        // yhot before it: x 500, xhot 4 and a crop at 100 give left 396.
        const int left = cursor->x - cursor->xhot - m_crop.x(), top = cursor->y - cursor->yhot - m_crop.y();
        for (int y = 0; y < cursor->height; ++y)
            for (int x = 0; x < cursor->width; ++x) {
                const int fx = left + x, fy = top + y;
                // Clips the picture where the pointer is partly or wholly outside the crop.
                if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
                // ARGB, premultiplied.
                const std::uint32_t p = image[y * cursor->width + x];
                const unsigned a = p >> 24;
                if (!a) continue;
                unsigned char *d = bgra + fy * frame.bytesPerRow + fx * 4;
                // Source-over with a source already multiplied by its alpha: value 100 at alpha
                // 128 over 200 gives 100 + 200 * 127 / 255 = 199.
                d[0] = std::uint8_t((p & 0xff) + d[0] * (255 - a) / 255);
                d[1] = std::uint8_t(((p >> 8) & 0xff) + d[1] * (255 - a) / 255);
                d[2] = std::uint8_t(((p >> 16) & 0xff) + d[2] * (255 - a) / 255);
            }
        if (capturesClicks) {
            xcb_query_pointer_reply_t *pointer = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
            // Buttons 1 to 3 count; wheel steps, which X reports as buttons 4 and 5, draw no ring.
            const bool down = pointer && (pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
            free(pointer);
            if (down) drawRing(frame, cursor->x - m_crop.x(), cursor->y - m_crop.y());
        }
        free(cursor);
    }

    // A grey ring of radius 14 and width 3 around the pointer.
    static void drawRing(KesScreenCaptureFrame &frame, int cx, int cy)
    {
        auto *bgra = reinterpret_cast<unsigned char *>(frame.pixels.data());
        // The square reaches 16 pixels each way, enough to hold the outer radius of 15.5.
        for (int y = cy - 16; y <= cy + 16; ++y)
            for (int x = cx - 16; x <= cx + 16; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                const double r = std::hypot(x - cx, y - cy);
                if (r < 12.5 || r > 15.5) continue;
                unsigned char *d = bgra + y * frame.bytesPerRow + x * 4;
                // Averages each colour with grey 96, so 200 becomes 148 and 0 becomes 48, and
                // leaves alpha alone.
                for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((d[c] + 96) / 2);
            }
    }

    // Can run repeatedly, because each handle is reset once it is given up. The filming thread
    // must have ended, as it reads through these same handles.
    void release()
    {
        if (m_connection && m_segment) xcb_shm_detach(m_connection, m_segment);
        m_segment = 0;
        if (m_shmAddress) shmdt(m_shmAddress);
        m_shmAddress = nullptr;
        m_shmId = -1;
        if (m_connection) xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    QRect m_crop;
    int m_shmId = -1;
    unsigned char *m_shmAddress = nullptr;
    xcb_shm_seg_t m_segment = 0;
    bool m_hasCursor = false;
    // Written by the caller of start() and stop(), read by the filming thread.
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace

std::unique_ptr<KesScreenCapture> KesScreenCapture::x11() { return std::make_unique<X11ScreenCapture>(); }
