#pragma once

#include "reports/ReportDriver.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPrinter;

namespace Ui
{
class PreviewForm;
}

// The report preview: the pages as they are laid out (the first at once, the rest while the window is
// open), zoom, paging, Print through the system print dialog (the window closes after a print) and
// export to PDF, HTML and RTF.
class TPreviewForm : public QDialog
{
    Q_OBJECT

public:
    TPreviewForm(TReport report, const QString &title, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    int PageIndex() const { return page_; }
    // The pages laid out so far.
    int PageCount() const;
    bool LayoutDone() const;
    // Lays out every page still missing (before a print or an export).
    void FinishLayout();
    void ShowPage(int index);
    const TReportDocument &Document() const;

    // Asks where to print: the system print dialog unless a test replaces it; false when cancelled.
    std::function<bool(QPrinter &)> AskPrinter;
    bool Print();
    // Asks for a file through the dialog service and writes the report there; false when cancelled or
    // the file cannot be written (then the user is told).
    bool ExportPdf();
    bool ExportHtml();
    bool ExportRtf();

private:
    void LayoutMore();
    void UpdatePageLabel();
    void ShowZoom();
    bool Export(const QString &caption, const QString &extension, const QString &filter,
                const std::function<bool(const QString &)> &write);

    std::unique_ptr<Ui::PreviewForm> ui;
    std::unique_ptr<TReportLayout> layout_;
    QString title_;
    int page_ = 0;
    int zoom_ = 100;
};

// Shows every report the driver prepares in a preview window of its own; asked from a modal dialog, the
// preview is a window-modal dialog over it.
class TPreviewService : public TReportPreviewService
{
public:
    void ShowReport(const TReport &report, const QString &title) override;
};

// Room for the window manager's title bar and borders around a window it has not framed yet.
constexpr int kPreviewTitleAllowance = 32;
constexpr int kPreviewBorderAllowance = 4;
// Sizes a preview to the available room of its screen (the parent's) and centres it there.
void PreviewPlaceOnScreen(QWidget &form);
