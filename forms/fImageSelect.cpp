/*
 * Presents candidate pictures as clickable tiles, with one more tile for uploading. Tiles are
 * numbered from 1 in the calls and log lines, and from 0 in the arrays and file list. The first
 * show event starts DoImageSelectFormShown, and a click goes to DoImageSelectPick with the tile's
 * number. While the dialog exists, Open gives access to it, so that tiles, status and hint can be
 * updated from outside.
 */
#include "forms/fImageSelect.h"

#include "forms/DoImageLoad.h"
#include "foundation/Logger.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_ImageSelect.h"
#include "web/DoImageSelect.h"
#include "web/TThumbClass.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace
{

// Tiles 1 to 5 take candidates; the last one, 6, is the upload tile.
constexpr int kTiles = 6;
constexpr int kCandidateTiles = 5;
const QSize kTileSize(98, 131);

TFormImageSelect *&openDialog()
{
    static TFormImageSelect *open = nullptr;
    return open;
}

} // namespace

TFormImageSelect::TFormImageSelect(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormImageSelect>())
{
    ui->setupUi(this);
    // The tiles are labels without a click signal, so eventFilter watches them for mouse releases.
    for (int n = 1; n <= kTiles; ++n)
        Tile(n)->installEventFilter(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        LogTrace(QStringLiteral("TFormImageSelect.OKBtnClick"));
        accept();
    });
    connect(ui->ButtonReportImage, &QPushButton::clicked, this, [] {
        LogTrace(QStringLiteral("TFormImageSelect.ButtonReportImageClick"));
        DoImageSelectReport();
    });
    openDialog() = this;
}

TFormImageSelect::~TFormImageSelect()
{
    // Clears the slot only if it still points to this dialog, not to a later one.
    if (openDialog() == this) openDialog() = nullptr;
}

QLabel *TFormImageSelect::Tile(int n) const
{
    QLabel *const tiles[kTiles] = {ui->Image1, ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6};
    // A number outside 1 to 6 gives nullptr.
    return n >= 1 && n <= kTiles ? tiles[n - 1] : nullptr;
}

bool TFormImageSelect::TileVisible(int n) const
{
    QWidget *const panels[kTiles] = {ui->Panel1, ui->Panel2, ui->Panel3, ui->Panel4, ui->Panel5, ui->Panel6};
    // isHidden looks at the panel's own state, so the answer is right even before the dialog is on
    // screen, when isVisible would be false.
    return n >= 1 && n <= kTiles && !panels[n - 1]->isHidden();
}

int TFormImageSelect::UploadTileColumn() const
{
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    ui->LayoutTiles->getItemPosition(ui->LayoutTiles->indexOf(ui->Panel6), &row, &column, &rowSpan, &columnSpan);
    return column;
}

void TFormImageSelect::ShowTilesWaiting()
{
    const QString waiting = ThumbProgramPicture(QLatin1String(kThumbWaitPicture));
    for (int n = 1; n <= kCandidateTiles; ++n)
        DoImageLoadTile(waiting, QString(), Tile(n), kTileSize);
}

void TFormImageSelect::ShowTiles(const QStringList &files)
{
    // value() returns an empty name past the end of the list: with 2 files, tiles 3 to 5 get one.
    for (int n = 1; n <= kCandidateTiles; ++n)
        DoImageLoadTile(files.value(n - 1), QString(), Tile(n), kTileSize);
    DoImageLoadTile(ThumbProgramPicture(QLatin1String(kThumbUploadPicture)), QString(), Tile(kTiles), kTileSize);
    // Three files hide panels 4 and 5 and put the upload tile in column 1 of row 1; four files
    // show both, even though tile 5 has no file, and move it to column 2.
    const bool many = files.size() >= 4;
    ui->Panel4->setVisible(many);
    ui->Panel5->setVisible(many);
    // Taken out of its old cell first, so it holds a single place, the one UploadTileColumn
    // reports.
    ui->LayoutTiles->removeWidget(ui->Panel6);
    ui->LayoutTiles->addWidget(ui->Panel6, 1, many ? 2 : 1);
}

void TFormImageSelect::SetStatus(const QString &text)
{
    ui->SelectImageStatusLineText->setText(text);
}

void TFormImageSelect::SetHint(const QString &text)
{
    ui->LabelHint->setText(text);
}

TFormImageSelect *TFormImageSelect::Open()
{
    return openDialog();
}

void TFormImageSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    DoImageSelectFormShown();
}

bool TFormImageSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 1; n <= kTiles; ++n) {
            if (watched != Tile(n)) continue;
            LogTrace(QStringLiteral("TFormImageSelect.Image%1Click").arg(n));
            DoImageSelectPick(n);
            // The click is used up here and does not travel on to the label or its parents.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

platform::DialogAnswer TFormImageSelect::Run(const platform::DialogRequest &request, QWidget *parent)
{
    Q_UNUSED(request);
    TFormImageSelect form(parent);
    platform::DialogAnswer answer;
    answer.result = form.exec() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
    return answer;
}

void TFormImageSelect::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kImageSelectForm, &TFormImageSelect::Run);
}
