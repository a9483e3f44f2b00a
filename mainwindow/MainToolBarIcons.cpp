#include "mainwindow/MainToolBarIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{

// Where the style keeps the files of its standard pictures, one file per size.
constexpr char kToolBarIconFolder[] = ":/qt-project.org/styles/commonstyle/images/";

// The style's files of one standard picture: "<name>-<size>.png" for each size.
struct TToolBarIconFiles {
    QStyle::StandardPixmap which;
    const char *offName;
    const char *onName;       // the picture of a button that is on; nullptr where the off picture serves
    std::array<int, 3> sizes; // 0 ends the list
};

// Only the pictures the tool bar shows that have a file for each of several sizes; a picture of one size
// costs the style no more than it costs here.
constexpr TToolBarIconFiles kToolBarIconFiles[] = {
    {QStyle::SP_DialogResetButton, "standardbutton-clear", nullptr, {16, 32, 128}},
    {QStyle::SP_FileIcon, "file", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogOpenButton, "standardbutton-open", nullptr, {16, 32, 128}},
    {QStyle::SP_FileLinkIcon, "filelink", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogSaveButton, "standardbutton-save", nullptr, {16, 32, 128}},
    {QStyle::SP_BrowserReload, "refresh", nullptr, {24, 32, 0}},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed", nullptr, {16, 32, 128}},
    {QStyle::SP_FileDialogContentsView, "filecontents", nullptr, {16, 32, 128}},
    {QStyle::SP_FileDialogInfoView, "fileinfo", nullptr, {16, 32, 128}},
    {QStyle::SP_FileDialogListView, "viewlist", nullptr, {16, 32, 128}},
    {QStyle::SP_ArrowUp, "up", nullptr, {16, 32, 128}},
    {QStyle::SP_ArrowDown, "down", nullptr, {16, 32, 128}},
    {QStyle::SP_ArrowBack, "left", nullptr, {16, 32, 128}},
    {QStyle::SP_DirIcon, "dirclosed", "diropen", {16, 32, 128}},
    {QStyle::SP_DirHomeIcon, "dirclosed", "diropen", {16, 32, 128}},
    {QStyle::SP_TrashIcon, "trash", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogDiscardButton, "standardbutton-delete", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogApplyButton, "standardbutton-apply", nullptr, {16, 32, 128}},
    {QStyle::SP_DialogYesButton, "standardbutton-yes", nullptr, {16, 32, 128}},
};

struct TToolBarIconPicture {
    QIcon::State state;
    QString file;
    // The size the file is named for until it is read, then the size it has: a file that is not square (the
    // "apply" and "yes" pictures) is chosen by its name until first drawn, by its pixels after, as the style's
    // icon chooses.
    QSize size;
    QIcon decoded; // this one file, read when first drawn
};

qint64 toolBarIconArea(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// Answers as the style's icon of the same files answers, reading a file only when a size it serves is drawn.
// Each file read becomes an icon of that file alone, which scales it and draws its other modes as the style's
// icon would.
class TToolBarIconEngine final : public QIconEngine
{
public:
    explicit TToolBarIconEngine(std::vector<TToolBarIconPicture> pictures) : pictures_(std::move(pictures)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        TToolBarIconPicture &picture = pick(size, state);
        if (picture.decoded.isNull()) {
            picture.decoded.addFile(picture.file, QSize(), QIcon::Normal, picture.state);
            const QList<QSize> read = picture.decoded.availableSizes(QIcon::Normal, picture.state);
            if (!read.isEmpty()) picture.size = read.front();
        }
        return picture.decoded.pixmap(size, 1.0, mode, state);
    }

    // Every file is of scale 1, so a scaled request is a request for that many pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State state) override
    {
        QSize actual = pick(size, state).size;
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode != QIcon::Normal) return sizes;
        for (const TToolBarIconPicture &picture : pictures_)
            if (picture.state == state) sizes.push_back(picture.size);
        return sizes;
    }

    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new TToolBarIconEngine(pictures_); }

private:
    // The picture the style's icon draws for this size: of the state asked (else the other state), the smallest
    // at least as large as asked, else the largest.
    TToolBarIconPicture &pick(const QSize &size, QIcon::State asked)
    {
        const bool hasState = std::any_of(pictures_.begin(), pictures_.end(),
                                          [asked](const TToolBarIconPicture &p) { return p.state == asked; });
        const QIcon::State state = hasState ? asked : (asked == QIcon::On ? QIcon::Off : QIcon::On);
        const qint64 wanted = toolBarIconArea(size);
        TToolBarIconPicture *best = nullptr;
        for (TToolBarIconPicture &picture : pictures_) {
            if (picture.state != state) continue;
            if (best == nullptr) {
                best = &picture;
                continue;
            }
            const qint64 a = toolBarIconArea(picture.size);
            const qint64 b = toolBarIconArea(best->size);
            if ((std::min(a, b) >= wanted ? std::min(a, b) : std::max(a, b)) == a) best = &picture;
        }
        return *best;
    }

    std::vector<TToolBarIconPicture> pictures_;
};

// The style builds these pictures from its own files only as the plain style, with no icon theme and left to
// right; otherwise it may choose others.
bool toolBarIconsFromFiles(const QStyle *style)
{
    if (style == nullptr || qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0) return false;
    if (QGuiApplication::isRightToLeft()) return false;
    return !(QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty());
}

} // namespace

QIcon MainToolBarStandardIcon(QStyle *style, QStyle::StandardPixmap which)
{
    const auto *files = std::find_if(std::begin(kToolBarIconFiles), std::end(kToolBarIconFiles),
                                     [which](const TToolBarIconFiles &f) { return f.which == which; });
    if (files == std::end(kToolBarIconFiles) || !toolBarIconsFromFiles(style)) return style->standardIcon(which);
    std::vector<TToolBarIconPicture> pictures;
    for (const auto &[state, name] : {std::pair{QIcon::Off, files->offName}, std::pair{QIcon::On, files->onName}}) {
        if (name == nullptr) continue;
        for (int size : files->sizes) {
            if (size == 0) break;
            const QString file = QLatin1String(kToolBarIconFolder) + QLatin1String(name) + QLatin1Char('-') +
                                 QString::number(size) + QLatin1String(".png");
            pictures.push_back({state, file, QSize(size, size), QIcon()});
        }
        // A style whose files are named otherwise makes its own icon.
        if (!QFile::exists(pictures.back().file)) return style->standardIcon(which);
    }
    return QIcon(new TToolBarIconEngine(std::move(pictures)));
}
