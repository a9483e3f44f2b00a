/*
 * Checks that the program's forms fit a screen of 1024 by 768. The table in forms() pairs the name
 * of a .ui file with a function that builds the form. One test compares the table with the .ui
 * files in the source folder, so that a new form can't be left out, and the other builds the forms
 * one after another and measures them. Some builders supply long texts, so that those forms are
 * measured when they need the most room.
 */
#include "forms/About.h"
#include "forms/FldSelect.h"
#include "forms/Graph1.h"
#include "forms/LblReport.h"
#include "forms/OKBottomDlg1.h"
#include "forms/PreviewForm.h"
#include "forms/RulesDialogForm.h"
#include "forms/ScanDialog.h"
#include "forms/ScanMultiDialog.h"
#include "forms/TDlgOpenWebCellar.h"
#include "forms/TDlgUpdate.h"
#include "forms/TLoadCountryDlg.h"
#include "forms/TWebNewWebAccountDialog.h"
#include "forms/fClearTags.h"
#include "forms/fColor.h"
#include "forms/fDlgRestore.h"
#include "forms/fFontDlg.h"
#include "forms/fImage.h"
#include "forms/fImageSelect.h"
#include "forms/fLblDialog.h"
#include "forms/fMatchFood.h"
#include "forms/fMsgForm.h"
#include "forms/fPref.h"
#include "forms/fPrint.h"
#include "forms/fSortDialog.h"
#include "forms/fStartup.h"
#include "forms/fTag.h"
#include "forms/fWebUploadDialog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// The smallest screen the program is used on.
constexpr QSize kSmallScreen(1024, 768);

// The file name is compared with the names in the folder and must match them exactly, including
// case. A function is stored instead of a widget so that a form comes into being only when a test
// asks for it, and its caller owns it.
struct FormCase {
    const char *uiFile;
    std::function<std::unique_ptr<QWidget>()> make;
};

// The text is 25 characters repeated 40 times, 1000 characters without a line break. A form has to
// wrap it to stay inside the screen's width.
platform::DialogRequest longMessage()
{
    platform::DialogRequest request;
    request.text = QStringLiteral("A message of many words, ").repeated(40);
    return request;
}

// The web search's field lists hold every selectable field name; a long user field caption is one of them.
TPrefModel prefWithLongNames()
{
    TPrefModel model;
    for (int i = 0; i < 5; ++i) {
        TPrefControl &fields = model.controls[QStringLiteral("EditCustomSearchField") + QString::number(i)];
        // The long caption comes to 86 characters. The text shown is the short first item, so the
        // long one can widen the form only through the list.
        fields.items = {QStringLiteral("Vintage"),
                        QStringLiteral("Where the bottles of this wine were bought ").repeated(2)};
        fields.text = fields.items.first();
    }
    return model;
}

// The wizard on a wine whose name is longer than the room beside the window's buttons, with the reminder's
// tick box shown beside it.
std::unique_ptr<QWidget> tagWizardOnALongName()
{
    // The names go into the record that TagRun() holds and not into the call handed to the dialog,
    // so they must be set before the dialog is built. They stay there after this function returns.
    TWineStrings &names = TagRun().record.WineData.Text;
    names.sWinery = QStringLiteral("Quillbrook Estate of the Northern Hills");
    names.sLabel = QStringLiteral("Hilltop Reserve Single Vineyard");
    names.sVariety = QStringLiteral("Pinot Noir");
    TTagWizardCall call;
    call.reminder = 1;
    return std::make_unique<TTagDialog>(call);
}

// Every form of the program but the main window, as its module builds it.
const std::vector<FormCase> &forms()
{
    // Built once, on the first call, and shared by both tests. Filling the table creates no
    // widget, since the functions in it run only when make is called. Most forms get an empty
    // model and are measured without data.
    static const std::vector<FormCase> all = {
        {"About.ui", [] { return std::make_unique<TAboutBox>(); }},
        {"ClearTags.ui", [] { return std::make_unique<TFormClearTagsOrRacks>(TClearTagsModel{}); }},
        {"ScanDialog.ui", [] { return std::make_unique<TFormScan>(TScanOpenModel{}); }},
        {"ScanMultiDialog.ui", [] { return std::make_unique<TScanMultiDialog>(TScanMultiModel{}); }},
        {"TagDialog.ui", tagWizardOnALongName},
        {"Color.ui", [] { return std::make_unique<TFormColorPicker>(0xFF800000u); }},
        {"DlgRestore.ui", [] { return std::make_unique<TDlgRestore>(TDlgRestoreModel{}); }},
        {"FldSelect.ui", [] { return std::make_unique<TDlgFieldSelect>(TFieldSelectModel{}); }},
        {"FontDlg.ui", [] { return std::make_unique<TFontDialog>(); }},
        {"Graph1.ui", [] { return std::make_unique<TFormGraph1>(); }},
        {"LblReport.ui", [] { return std::make_unique<TLabelReportDlg>(TLblReportModel{}); }},
        {"LblDialog.ui", [] { return std::make_unique<TLabelDlg>(); }},
        {"Image.ui", [] { return std::make_unique<TImageForm>(); }},
        {"ImageSelect.ui", [] { return std::make_unique<TFormImageSelect>(); }},
        {"MatchFood.ui", [] { return std::make_unique<TfMatchFood>(TMatchFoodModel{}); }},
        {"MsgForm.ui", [] { return std::make_unique<TMsgForm>(longMessage()); }},
        {"OKBottomDlg1.ui", [] { return std::make_unique<TOKBottomDlg1>(longMessage()); }},
        {"PrefDialog.ui", [] { return std::make_unique<TPrefDialog>(prefWithLongNames()); }},
        {"Print.ui", [] { return std::make_unique<TFormPrint>(TPrintDialogModel{}); }},
        {"PreviewForm.ui", [] { return std::make_unique<TPreviewForm>(TReport{}, QStringLiteral("Preview")); }},
        {"RulesDialog.ui", [] { return std::make_unique<TRuleDialog>(TRuleDialogModel{}); }},
        {"SortDialog.ui", [] { return std::make_unique<TSortDialog>(TSortDialogModel{}); }},
        {"TDlgUpdate.ui", [] { return std::make_unique<TDlgUpdate>(TDlgUpdateModel{}); }},
        {"TLoadCountryDlg.ui", [] { return std::make_unique<TLoadCountryDlg>(TLoadCountryModel{}); }},
        {"TDlgOpenWebCellar.ui", [] { return std::make_unique<TDlgOpenWebCellar>(TWebOpenModel{}); }},
        {"TWebNewWebAccountDialog.ui", [] { return std::make_unique<TWebNewWebAccountDialog>(); }},
        {"fStartup.ui", [] { return std::make_unique<TFormStartup>(); }},
        {"fWebUploadDialog.ui", [] { return std::make_unique<TfWebUploadDialog>(); }},
    };
    return all;
}

TEST(DialogSizeTest, EveryFormOfTheProgramIsMeasured)
{
    QStringList measured;
    for (const FormCase &form : forms())
        measured << QString::fromLatin1(form.uiFile);
    // The folder is read when the test runs, under a source path fixed at build time, so the
    // source tree has to be there.
    const QStringList files =
        QDir(QStringLiteral(BROSK_SOURCE_DIR "/forms")).entryList({QStringLiteral("*.ui")}, QDir::Files);
    // The check goes from the folder to the table: a .ui file without a row fails. It uses EXPECT,
    // so one run names every form that is still to be added.
    for (const QString &file : files) {
        if (file == QLatin1String("MainForm.ui")) continue;
        EXPECT_TRUE(measured.contains(file)) << file.toStdString() << " has no row in the table";
    }
}

TEST(DialogSizeTest, EveryFormFitsTheSmallScreen)
{
    for (const FormCase &form : forms()) {
        // The widget is freed at the end of each round, so a shown form is gone before the next is
        // built.
        const std::unique_ptr<QWidget> widget = form.make();
        // The hint is the size the layout asks for, while the size after show() is the one the
        // form really gets, for instance from a fixed size or a resize of its own. Either can be
        // too large while the other fits, so both are measured. The limits are inclusive: a width
        // of 1024 passes and 1025 fails.
        const QSize hint = widget->sizeHint();
        EXPECT_LE(hint.width(), kSmallScreen.width()) << form.uiFile;
        EXPECT_LE(hint.height(), kSmallScreen.height()) << form.uiFile;
        widget->show();
        EXPECT_LE(widget->width(), kSmallScreen.width()) << form.uiFile;
        EXPECT_LE(widget->height(), kSmallScreen.height()) << form.uiFile;
    }
}

} // namespace
