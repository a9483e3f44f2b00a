#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal dialog as soon as it is on screen: the test starts the dialog afterwards,
// and the event loop of its modal wait runs the action.
inline void WhenModal(std::function<void(QWidget *dialog)> act, int tries = 500)
{
    QTimer::singleShot(5, qApp, [act = std::move(act), tries]() mutable {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            act(dialog);
            return;
        }
        if (tries > 0) WhenModal(std::move(act), tries - 1);
    });
}

template <class T> T *Child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}
