#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// The desktop test's view of the window: while the environment variable BROSK_UI_PROBE names a file, a
// JSON snapshot of what is on screen (windows, named controls with their global rectangles and texts, the
// menus' items, the status line, the grids' visible rows) is written there every 200 ms, and within 20 ms
// when the test asks for one by making "<file>.want", so a test outside the process can click controls by
// name with real X input without waiting out the interval. Nothing runs when the variable is unset.
class TUiProbe : public QObject
{
public:
    // Starts the probe when the variable names a file; otherwise returns null and does nothing.
    static TUiProbe *StartFromEnvironment(QObject *parent);

private:
    TUiProbe(const QString &path, QObject *parent);
    void Tick();
    void WriteSnapshot();

    QString path_;
    QString askPath_;
    QTimer timer_;
    QElapsedTimer sinceSnapshot_;
    qint64 sequence_ = 0;
};
