// What a wine's display leaves alone on screen: a legend set to what it already shows is not restyled.
#include "WindowWithCellarFixture.h"

#include "foundation/CellarRecord.h"
#include "mainwindow/MainWindowState.h"

#include <QLabel>

#include <map>

namespace
{

// Counts the events of one type that reach the watched objects.
class TEventCount : public QObject
{
public:
    TEventCount(QEvent::Type type, std::initializer_list<QObject *> watched) : type_(type)
    {
        for (QObject *o : watched)
            o->installEventFilter(this);
    }
    int of(QObject *o) const { return counts_.count(o) ? counts_.at(o) : 0; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == type_) ++counts_[o];
        return false;
    }

private:
    QEvent::Type type_;
    std::map<QObject *, int> counts_;
};

} // namespace

TEST_F(WindowWithCellarTest, AWineShownAgainLeavesTheMaturityLegendsStyleAlone)
{
    openCellar(3);
    auto *word = child<QLabel>(QStringLiteral("LblCellarWineAgeText"));
    auto *swatch = child<QLabel>(QStringLiteral("LblCellarWineAgeHtml"));
    const TCellar record = MainState().MainCellarPageRecord;
    MainShowCellarMaturity(record);
    const QString wordStyle = word->styleSheet();
    const QString swatchStyle = swatch->styleSheet();

    TEventCount restyled(QEvent::StyleChange, {word, swatch});
    MainShowCellarMaturity(record);
    EXPECT_EQ(restyled.of(word), 0);
    EXPECT_EQ(restyled.of(swatch), 0);
    EXPECT_EQ(word->styleSheet(), wordStyle);
    EXPECT_EQ(swatch->styleSheet(), swatchStyle);
}
