#pragma once

#include "platform/DialogService.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class TFormImageSelect;
}
namespace platform
{
class QtDialogService;
}
class QLabel;

// The picture selection dialog: six tiles of the service's candidates for a wine, the report button and a
// status line. A click on a tile chooses that candidate; the logic is web/DoImageSelect.
class TFormImageSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TFormImageSelect(QWidget *parent = nullptr);
    ~TFormImageSelect() override;

    void ShowTilesWaiting();
    // Candidates in tiles 1 to 5 (the blank picture where none), the upload picture in tile 6, beside the
    // candidates when there are four or more, else under tile 2.
    void ShowTiles(const QStringList &files);
    void SetStatus(const QString &text);
    void SetHint(const QString &text);
    QLabel *Tile(int n) const;
    bool TileVisible(int n) const;
    // The column (from 0) of tile 6.
    int UploadTileColumn() const;

    // The dialog on screen; nullptr when none.
    static TFormImageSelect *Open();
    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFormImageSelect> ui;
    bool shown_ = false;
};
