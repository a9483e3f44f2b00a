#pragma once

#include "platform/DialogService.h"
#include "reports/GraphShow.h"

#include <QDialog>

#include <functional>
#include <memory>

class QChart;
class QChartView;
class QToolButton;

namespace Ui
{
class TFormGraph1;
}
namespace platform
{
class QtDialogService;
}

// The graphs window: a toolbar, the bar chart and the maturity chart. Its handlers hand every click to
// forms/DoGraph; drawings run later, from the main timer, never inside the click.
class TFormGraph1 : public QDialog
{
    Q_OBJECT

public:
    explicit TFormGraph1(QWidget *parent = nullptr);
    ~TFormGraph1() override;

    Ui::TFormGraph1 &controls() { return *ui; }
    QChartView *BarChart = nullptr;
    QChartView *ChartMaturity = nullptr;
    QToolButton *Button(const QString &name) const;

    // The drawing routine of the current kind.
    std::function<void()> FirstGraphCallback;

    TGraphPosition Position() const;
    void SetPosition(const TGraphPosition &position);
    // As wide as the toolbar needs: the colour toggles' right edge and four print buttons.
    static constexpr int kMinimumWidth = 725;

    // The runner of kGraphForm for the Qt dialog service.
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    std::unique_ptr<Ui::TFormGraph1> ui;
};
