#pragma once
// Answers a real modal dialog from inside its own event loop, for the tests
// that let Qt's own dialogs show.

#include <QApplication>
#include <QTimer>

namespace testsupport {

// The next modal dialog of the class, once it is shown, gets `answer`.
template <class Dialog, class F> void whenShown(F answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(d);
        }
    });
    timer->start();
}

} // namespace testsupport
