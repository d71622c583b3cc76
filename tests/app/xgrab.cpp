// Waits until a window has appeared on the X display named by DISPLAY and its
// drawing has settled, then saves a screenshot of the whole screen:
//   zelvo_xgrab OUTPUT.png TIMEOUT_MS
// Exits 0 once a settled screen with a window was saved, 1 on timeout (the last
// screen is saved all the same), 2 on bad use or when no screen is reachable.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace {
// The root window is black (Xvfb -br); anything else is a window.
bool hasWindow(const QImage& img) {
    int lit = 0;
    for (int y = 0; y < img.height(); y += 4) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); x += 4)
            if (qGray(line[x]) > 40) ++lit;
    }
    return lit > 2000; // about 200 x 160 pixels
}
// Equal but for a few pixels: a blinking text cursor does not count as drawing.
bool settled(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x] && ++differ > 100) return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const qint64 timeout = QByteArray(argv[2]).toLongLong();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 2;

    QElapsedTimer clock;
    clock.start();
    QImage previous;
    QImage current;
    int stable = 0;
    while (clock.elapsed() < timeout) {
        current = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (hasWindow(current) && settled(current, previous)) {
            // Two equal screens in a row, 250 ms apart: the window has drawn itself.
            if (++stable >= 2) {
                current.save(out);
                return 0;
            }
        } else {
            stable = 0;
        }
        previous = current;
        QThread::msleep(250);
    }
    current.save(out);
    return 1;
}
