#pragma once

// The moment a start-up probe reports: a main window has been painted for the first time and the event
// loop then has nothing left to deliver. From the first paint on, a queued marker is posted again and again;
// the first marker that finds no other event delivered since it was posted is the idle moment. Work posted
// by the paint itself (and the rest of that paint) is counted; timers not yet due are not. Qt only, so the
// bare Qt window measures itself with the same rule.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>

#include <functional>

class TFirstIdleWatch : public QObject
{
public:
    // Calls atIdle once, at the first idle moment after a main window's first paint.
    explicit TFirstIdleWatch(std::function<void()> atIdle) : atIdle_(std::move(atIdle))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == this) return false;
        if (!painted_) {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                qobject_cast<QMainWindow *>(watched) != nullptr) {
                painted_ = true;
                postMarker();
            }
            return false;
        }
        busy_ = true;
        return false;
    }

private:
    void postMarker()
    {
        busy_ = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (busy_) {
                    postMarker();
                    return;
                }
                qApp->removeEventFilter(this);
                atIdle_();
            },
            Qt::QueuedConnection);
    }

    std::function<void()> atIdle_;
    bool painted_ = false;
    bool busy_ = false;
};
