/*
 * Compares the helpers that set and clear a plain-text memo with Qt's own calls. The first test
 * brings two memos into the same state, lets Qt change one and a helper the other, and compares
 * snapshots of the outcome, signals included. The second counts document changes and text signals
 * on one memo to tell whether a helper left the document alone. Snapshots are taken as soon as the
 * call returns, with no event loop run in between, so only what the call does at once is compared.
 */
#include "foundation/widgets/ObjHelpers.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{

// What a set or clear can leave behind in a memo, and the signals it raised that a handler can hear. The
// modification signal is not among them: Qt raises it for a set's inner steps, from an unmodified document to
// an unmodified one, and nothing in the program listens to it; the modification itself is compared.
struct TMemoShown {
    // Raw text keeps paragraph separators and no-break spaces, where toPlainText would give
    // newlines and plain spaces and hide a difference between them.
    QString raw;
    int blocks = 0;
    bool modified = false;
    bool undo = false;
    bool redo = false;
    int caret = 0;
    int anchor = 0;
    int scrolled = 0;
    qsizetype extraSelections = 0;
    QStringList heard; // the signals in the order raised

    // Compares every field, the order of the signals included. A new field joins the comparison by
    // itself but has to be added by hand to PrintTo, which GoogleTest uses to show both sides of a
    // failure.
    bool operator==(const TMemoShown &) const = default;
};

void PrintTo(const TMemoShown &s, std::ostream *os)
{
    *os << "raw \"" << s.raw.toStdString() << "\" blocks " << s.blocks << " modified " << s.modified << " undo "
        << s.undo << " redo " << s.redo << " caret " << s.caret << '/' << s.anchor << " scrolled " << s.scrolled
        << " extra " << s.extraSelections << " heard " << s.heard.join(QLatin1Char(' ')).toStdString();
}

TMemoShown memoShownAfter(QPlainTextEdit &memo, const std::function<void()> &call)
{
    TMemoShown s;
    // The context of every connection below, so they end with this function and a later change of
    // the memo cannot write to an s that is gone.
    QObject watcher;
    // Generic, since the signals differ in their arguments; the slot takes none of them, so a
    // snapshot tells which signals came and in what order, not what they carried.
    const auto hear = [&s, &watcher](auto signal, const char *name) {
        QObject::connect(signal.first, signal.second, &watcher, [&s, name] { s.heard << QString::fromLatin1(name); });
    };
    // Connected only now, so nothing raised while the memo was being prepared is heard.
    hear(std::pair(&memo, &QPlainTextEdit::textChanged), "text");
    hear(std::pair(&memo, &QPlainTextEdit::undoAvailable), "undo");
    hear(std::pair(&memo, &QPlainTextEdit::redoAvailable), "redo");
    hear(std::pair(&memo, &QPlainTextEdit::blockCountChanged), "blocks");
    call();
    QTextDocument *doc = memo.document();
    s.raw = doc->toRawText();
    s.blocks = doc->blockCount();
    s.modified = doc->isModified();
    s.undo = doc->isUndoAvailable();
    s.redo = doc->isRedoAvailable();
    s.caret = memo.textCursor().position();
    s.anchor = memo.textCursor().anchor();
    s.scrolled = memo.verticalScrollBar()->value();
    s.extraSelections = memo.extraSelections().size();
    return s;
}

class MemoPlainTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (QPlainTextEdit *m : {&qtMemo, &helperMemo}) {
            // The same size for both, so that scroll positions compare. Sixty pixels are too few
            // for the forty lines of the long text, which leaves the scrolled state somewhere to
            // go.
            m->resize(200, 60);
            m->show();
        }
    }

    QPlainTextEdit qtMemo;     // answered by Qt's own set and clear
    QPlainTextEdit helperMemo; // answered by the helpers
};

// Whatever the memo showed and whatever was done in it since, a set or clear through the helpers leaves it as
// Qt's own does: the same text, blocks, undo history, modification, caret, view and heard signals.
TEST_F(MemoPlainTextTest, ASetOrClearLeavesTheMemoAsQtsOwnDoes)
{
    const QString longText = QStringLiteral("line\n").repeated(40);
    struct TText {
        const char *name;
        QString before;
        QString set;
    };
    // Some rows set a string that differs from the one before and yet shows the same: a and b
    // parted by CR LF or by LF alone both make two blocks.
    const TText texts[] = {
        {"empty, empty", QString(), QString()},
        {"empty, a word", QString(), QStringLiteral("Wine")},
        {"the same word", QStringLiteral("Wine"), QStringLiteral("Wine")},
        {"another word", QStringLiteral("Wine"), QStringLiteral("Vine")},
        {"a word, empty", QStringLiteral("Wine"), QString()},
        {"CR LF lines", QStringLiteral("a\r\nb\r\n\r\n"), QStringLiteral("a\r\nb\r\n\r\n")},
        {"LF lines for CR LF ones", QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {"one line for two", QStringLiteral("a\r\nb"), QStringLiteral("a\r\r\nb")},
        {"lone CR and LF CR", QStringLiteral("a\rb\n\rc"), QStringLiteral("a\rb\n\rc")},
        {"paragraph and line separators", QStringLiteral("a\u2029b\u2028c"), QStringLiteral("a\u2029b\u2028c")},
        {"a space for a no-break space", QStringLiteral("a\u00a0b"), QStringLiteral("a b")},
        {"frame marks", QStringLiteral("a\ufdd0b"), QStringLiteral("a\ufdd0b")},
        {"a long text", longText, longText},
    };
    struct TState {
        const char *name;
        std::function<void(QPlainTextEdit &)> after;
    };
    const TState states[] = {
        {"as set", [](QPlainTextEdit &) {}},
        {"typed in", [](QPlainTextEdit &m) { m.textCursor().insertText(QStringLiteral("x")); }},
        {"typed in and undone",
         [](QPlainTextEdit &m) {
             // Undo brings the old text back but leaves a step to redo, so equal text alone does
             // not mean the memo is as a set leaves it.
             m.textCursor().insertText(QStringLiteral("x"));
             m.undo();
         }},
        {"marked modified", [](QPlainTextEdit &m) { m.document()->setModified(true); }},
        {"caret at the end", [](QPlainTextEdit &m) { m.moveCursor(QTextCursor::End); }},
        {"all selected", [](QPlainTextEdit &m) { m.selectAll(); }},
        {"scrolled down", [](QPlainTextEdit &m) { m.verticalScrollBar()->setValue(m.verticalScrollBar()->maximum()); }},
        {"with an extra selection",
         [](QPlainTextEdit &m) {
             QTextEdit::ExtraSelection extra;
             extra.cursor = QTextCursor(m.document());
             extra.cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             m.setExtraSelections({extra});
         }},
    };
    for (const TText &text : texts)
        for (const TState &state : states)
            for (bool clearing : {false, true}) {
                SCOPED_TRACE(std::string(text.name) + ", " + state.name + (clearing ? ", cleared" : ", set"));
                // A clear compares only with rows that set nothing. The 13 texts in 8 states make
                // 104 sets, and the two rows with an empty set add 16 clears: 120 comparisons.
                if (clearing && !text.set.isEmpty()) continue;
                for (QPlainTextEdit *m : {&qtMemo, &helperMemo}) {
                    m->setPlainText(text.before);
                    state.after(*m);
                }
                const TMemoShown byQt = memoShownAfter(qtMemo, [&] {
                    if (clearing)
                        qtMemo.clear();
                    else
                        qtMemo.setPlainText(text.set);
                });
                const TMemoShown byHelper = memoShownAfter(helperMemo, [&] {
                    if (clearing)
                        MemoClearPlainText(&helperMemo);
                    else
                        MemoSetPlainText(&helperMemo, text.set);
                });
                EXPECT_EQ(byHelper, byQt);
            }
}

// A memo that already shows the text as a set left it keeps its document: nothing is made again or laid out,
// and only its text-changed signal is heard. A memo changed since is set again.
TEST_F(MemoPlainTextTest, AMemoShowingTheTextKeepsItsDocument)
{
    struct TCase {
        const char *name;
        QString before;
        std::function<void(QPlainTextEdit &)> after;
        std::function<void(QPlainTextEdit &)> call;
        bool kept;
    };
    // The text is captured by value, because the string passed in is gone by the time the case
    // runs.
    const auto set = [](const QString &text) { return [text](QPlainTextEdit &m) { MemoSetPlainText(&m, text); }; };
    const auto clear = [](QPlainTextEdit &m) { MemoClearPlainText(&m); };
    const auto nothing = [](QPlainTextEdit &) {};
    const TCase cases[] = {
        {"an empty memo cleared", QString(), nothing, clear, true},
        {"an empty memo set empty", QString(), nothing, set(QString()), true},
        {"notes set again", QStringLiteral("Notes:\r\nRed"), nothing, set(QStringLiteral("Notes:\r\nRed")), true},
        {"other notes set", QStringLiteral("Notes:\r\nRed"), nothing, set(QStringLiteral("Notes:\r\nWhite")), false},
        {"notes cleared", QStringLiteral("Notes"), nothing, clear, false},
        {"typed notes set again", QStringLiteral("Notes"),
         [](QPlainTextEdit &m) {
             // The text ends as it began, but the redo step left by the undo has to go, so this
             // memo is not kept.
             m.textCursor().insertText(QStringLiteral("x"));
             m.undo();
         },
         set(QStringLiteral("Notes")), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        helperMemo.setPlainText(c.before);
        c.after(helperMemo);
        int contentChanges = 0;
        int textChanges = 0;
        // Made anew for each case and declared after the counters, so the connections end before
        // the counters they write to.
        QObject watcher;
        QObject::connect(helperMemo.document(), &QTextDocument::contentsChange, &watcher, [&] { ++contentChanges; });
        QObject::connect(&helperMemo, &QPlainTextEdit::textChanged, &watcher, [&] { ++textChanges; });
        c.call(helperMemo);
        // Only none or some matters here; the number of changes a real set makes is left open.
        EXPECT_EQ(contentChanges == 0, c.kept);
        EXPECT_EQ(textChanges, 1);
    }
}

} // namespace
