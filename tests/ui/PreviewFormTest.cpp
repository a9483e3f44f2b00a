// The report preview window offscreen: the first page shown before the others are laid out, paging,
// zoom, export through the file chooser, and the window closing after a print.
#include "forms/PreviewForm.h"
#include "ModalDriver.h"
#include "platform/DialogService.h"
#include "reports/ReportDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

using platform::DialogKind;
using platform::ScriptedDialogs;

// Rows enough for three pages of A4, each row naming its number.
TReport ThreePageReport()
{
    // The page counts in the tests below rest on these sizes: 120 rows of height 20 add up to
    // 2400, which is expected to fill three pages with a footer of 20 on each. Changing a height
    // or the row count can move every assertion that says 3.
    TReport report;
    report.PageFooter.Height = 20;
    TReportObject page;
    page.Name = QStringLiteral("QRPage");
    page.Text = QStringLiteral("Page [page]");
    page.Rect = QRectF(0, 0, 200, 18);
    report.PageFooter.Objects = {page};
    TReportBand row;
    row.Height = 20;
    TReportObject label;
    label.Name = QStringLiteral("QRLabel0");
    label.Text = QStringLiteral("[QRLabel0]");
    label.Rect = QRectF(0, 0, 300, 18);
    row.Objects = {label};
    report.RowBands = {row};
    report.RowCount = 120;
    // The value ignores the object's name and counts rows from zero, so the last row, r = 119,
    // reads "Wine 120". The export test searches for that text as proof that the last row was
    // written.
    report.Value = [](const QString &, int r) { return QStringLiteral("Wine %1").arg(r + 1); };
    return report;
}

// The name must exist in the form. EXPECT_NE reports a missing one but does not stop the test, and
// the callers dereference the returned pointer straight away.
QPushButton *Button(QWidget &form, const char *name)
{
    auto *button = form.findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

QString PageLabel(QWidget &form)
{
    return form.findChild<QLabel *>(QStringLiteral("LabelPage"))->text();
}

TEST(PreviewFormTest, PagesThroughThreePages)
{
    TPreviewForm form(ThreePageReport(), QStringLiteral("Cellar Contents"));
    form.show();
    // The first page is there before the event loop lays out the others.
    EXPECT_EQ(form.PageCount(), 1);
    EXPECT_FALSE(form.LayoutDone());
    // The plus sign marks a count that can still grow. Once layout has finished, the same label
    // reads "Page 3 of 3".
    EXPECT_EQ(PageLabel(form), QStringLiteral("Page 1 of 1+"));
    EXPECT_FALSE(Button(form, "ButtonPrior")->isEnabled());

    // click() runs the button's handler before it returns, and no events are processed between
    // these clicks. The second and third pages must therefore be reached by the click itself,
    // without waiting for the background layout.
    Button(form, "ButtonNext")->click();
    EXPECT_EQ(form.PageIndex(), 1);
    Button(form, "ButtonNext")->click();
    EXPECT_EQ(form.PageIndex(), 2);
    // The loop ends only when LayoutDone() turns true; the final page count and label are fixed
    // only from then on.
    while (!form.LayoutDone())
        QCoreApplication::processEvents();
    EXPECT_EQ(form.PageCount(), 3);
    EXPECT_EQ(PageLabel(form), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(Button(form, "ButtonNext")->isEnabled());
    // Clicking a disabled button does nothing in Qt, so the index stays on the last page, 2.
    Button(form, "ButtonNext")->click();
    EXPECT_EQ(form.PageIndex(), 2);
    Button(form, "ButtonFirst")->click();
    EXPECT_EQ(form.PageIndex(), 0);
    Button(form, "ButtonLast")->click();
    EXPECT_EQ(form.PageIndex(), 2);
    Button(form, "ButtonPrior")->click();
    EXPECT_EQ(form.PageIndex(), 1);

    auto *image = form.findChild<QLabel *>(QStringLiteral("LabelPageImage"));
    const int width = image->pixmap().width();
    EXPECT_EQ(width, 794); // A4 at 96 per inch
    auto *zoom = form.findChild<QComboBox *>(QStringLiteral("ComboZoom"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
    // A4 is 210 mm wide: 210 / 25.4 * 96 = 793.7, rounded to 794 above. Twice that is 1587.4, so
    // 1587 shows that the zoom is applied before rounding; doubling the rounded width would give
    // 1588.
    EXPECT_EQ(image->pixmap().width(), 1587);
}

TEST(PreviewFormTest, ExportsThroughTheFileChooser)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const QString html = dir.filePath(QStringLiteral("report.html"));
    const QString rtf = dir.filePath(QStringLiteral("report.rtf"));
    ScriptedDialogs dialogs;
    // The answers are used up in the order the choosers open, so they must match the order of the
    // clicks below: PDF, HTML, RTF, then a cancel for the second PDF export.
    dialogs.answer(platform::mrOk, pdf)
        .answer(platform::mrOk, html)
        .answer(platform::mrOk, rtf)
        .answer(platform::mrCancel);
    // The scripted dialogs are declared before the scope that installs them, so they still exist
    // when that scope ends.
    platform::TDialogSeam::Scoped installed(&dialogs);

    TPreviewForm form(ThreePageReport(), QStringLiteral("Cellar Contents"));
    form.show();
    Button(form, "ButtonExportPdf")->click();
    Button(form, "ButtonExportHtml")->click();
    Button(form, "ButtonExportRtf")->click();
    Button(form, "ButtonExportPdf")->click(); // cancelled: nothing written
    // This has to be an ASSERT, because the next lines index into the list of questions.
    ASSERT_EQ(dialogs.asked().size(), 4);
    EXPECT_EQ(dialogs.asked()[0].kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.asked()[0].defaultExt, QStringLiteral("pdf"));

    // Every page went out, not only those laid out when the button was pressed.
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // The newline in the pattern keeps the PDF's "/Type /Pages" tree node out of the count,
    // leaving one match for each real page.
    EXPECT_EQ(pdfFile.readAll().count("/Type /Page\n") + 0, 3);
    QFile htmlFile(html);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const QByteArray htmlText = htmlFile.readAll();
    // Row 120 and the third footer both belong to the last page, so finding them shows that the
    // export went on to the end.
    EXPECT_TRUE(htmlText.contains("Wine 120"));
    EXPECT_TRUE(htmlText.contains("Page 3"));
    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    const QByteArray rtfText = rtfFile.readAll();
    EXPECT_TRUE(rtfText.contains("Wine 120"));
    // The pattern is the RTF control word \page, a break between pages: three pages have two
    // breaks.
    EXPECT_EQ(rtfText.count("\\page"), 2);
}

TEST(PreviewFormTest, ExportToAnUnwritablePlaceTellsTheUser)
{
    ScriptedDialogs dialogs;
    // The first answer picks a path in a folder that does not exist; the second dismisses the
    // message that reports the failure. Without that message only one question would have been
    // asked.
    dialogs.answer(platform::mrOk, QStringLiteral("/nonexistent-folder/report.pdf")).answer(platform::mrOk);
    platform::TDialogSeam::Scoped installed(&dialogs);
    TPreviewForm form(ThreePageReport(), QString());
    EXPECT_FALSE(form.ExportPdf());
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.asked()[1].text.contains(QStringLiteral("/nonexistent-folder/report.pdf")));
}

TEST(PreviewFormTest, ClosesAfterAPrintButNotAfterACancel)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    // The form is on the heap because WA_DeleteOnClose makes Qt delete it after closing. The
    // QPointer turns null at that moment, which is how the test sees the deletion.
    QPointer<TPreviewForm> form = new TPreviewForm(ThreePageReport(), QStringLiteral("Cellar Contents"));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    // AskPrinter takes the place of the printer dialog, and returning false stands for a cancel.
    // No modal dialog opens, so nothing has to be driven.
    form->AskPrinter = [](QPrinter &) { return false; };
    Button(*form, "ButtonPrint")->click();
    EXPECT_TRUE(form->isVisible());

    // The callback can set up the printer it is handed. Directing it to a PDF file lets the test
    // count the printed pages without a real printer.
    form->AskPrinter = [&out](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    };
    Button(*form, "ButtonPrint")->click();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so the posted
    // event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    QFile printed(out);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The test never waits for LayoutDone(), so printing has to bring in the remaining pages
    // itself.
    EXPECT_EQ(printed.readAll().count("/Type /Page\n") + 0, 3);
}

TEST(PreviewFormTest, APreviewOpenedBelowItsWindowIsPlacedWithinTheScreen)
{
    // A main window near the screen's bottom: the preview, taller than the room below it, stays in sight.
    QWidget main;
    main.setGeometry(400, 600, 600, 200);
    TPreviewForm form(ThreePageReport(), QStringLiteral("Preview"), &main);
    form.resize(976, 2000);
    PreviewPlaceOnScreen(form);
    const QRect available = main.screen()->availableGeometry();
    // A window's position is its frame's top left corner.
    const QRect framed(
        form.pos(), form.size() + QSize(2 * kPreviewBorderAllowance, kPreviewTitleAllowance + kPreviewBorderAllowance));
    EXPECT_TRUE(available.contains(framed)) << framed.y() << " " << framed.height();
    // The width is expected to survive the placing; only the height may shrink. The check above
    // therefore needs a screen at least 976 plus two border allowances wide.
    EXPECT_EQ(form.width(), 976);
}

// Asked from a modal dialog, the preview is a window-modal dialog over it: marked as the dialog's own window,
// the window manager keeps it above the dialog, and the dialog waits until it is closed. Asked from a plain
// window, it is a window of its own beside it.
TEST(PreviewFormTest, APreviewAskedFromAModalDialogIsAWindowModalDialogOverIt)
{
    QWidget main;
    main.show();
    main.activateWindow();
    TPreviewService previews;
    QPointer<QWidget> shown;
    QDialog dialog(&main);
    // The callback is set up before exec(), which blocks until the dialog is closed. ShowReport
    // has to return with the preview still open, since the next line looks it up as the active
    // modal widget.
    WhenModal([&](QWidget *modal) {
        previews.ShowReport(ThreePageReport(), QStringLiteral("Cellar Contents"));
        shown = QApplication::activeModalWidget();
        if (qobject_cast<TPreviewForm *>(shown.data()) != nullptr) {
            EXPECT_EQ(shown->parentWidget(), modal);
            EXPECT_EQ(shown->windowType(), Qt::Dialog);
            EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(shown->isVisible());
            shown->close();
        } else {
            // The failure is recorded without leaving the callback. An ASSERT would return before
            // modal->close(), and exec() would then never end.
            ADD_FAILURE() << "the preview is not the modal window on top";
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TPreviewForm *>(w) != nullptr) w->close();
        }
        modal->close();
    });
    dialog.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "closed, the preview is gone";

    main.activateWindow();
    // The dialog has been closed by now, so this request comes from a plain window and has to give
    // a non-modal preview.
    previews.ShowReport(ThreePageReport(), QStringLiteral("Cellar Contents"));
    TPreviewForm *beside = nullptr;
    // The list of top-level widgets also holds hidden windows, hence the visibility test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TPreviewForm *>(w); form != nullptr && form->isVisible()) beside = form;
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->windowType(), Qt::Window);
    EXPECT_EQ(beside->windowModality(), Qt::NonModal);
    beside->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
