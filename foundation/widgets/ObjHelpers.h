#pragma once

#include <QMetaObject>
#include <QString>
#include <QtGlobal>

class QObject;
class QPixmap;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

// Reading and setting a property of whatever control is passed. Each call returns the value the
// property had before and changes it only when the new value is not the call's no-change value;
// a control of a kind the call does not handle is left alone.
//
// Kinds: button QPushButton, check box QCheckBox, combo box a QComboBox that cannot be typed into,
// combo edit an editable QComboBox, edit QLineEdit, group box QGroupBox, label QLabel, memo
// QPlainTextEdit (library memo QTextEdit), menu item QAction, panel a plain QFrame, radio button
// QRadioButton, speed button QToolButton, tab item a page of a QTabWidget, form a window, bitmap QPixmap.

// Modes: 1 sets the property on, 2 sets it off, anything else only reads.
bool ObjChecked(QObject *control, int mode);
bool ObjSpeedButtonPressed(QObject *control, int mode);
bool ObjEnable(QObject *control, int mode);
bool ObjVisible(QObject *control, int mode);
bool ObjAutoSize(QObject *control, int mode);

// A value below 0 only reads.
int ObjLeft(QObject *control, int value);
int ObjTop(QObject *control, int value);
int ObjWidth(QObject *control, int value);
int ObjWidth(QPixmap *bitmap, int value);
int ObjHeight(QObject *control, int value);
int ObjHeight(QPixmap *bitmap, int value);

QString ObjText(QObject *control, const QString &text);        // "~" only reads
QString ObjHelpKeyword(QObject *control, const QString &text); // empty only reads
int ObjIntTag(QObject *control, int value);                    // below -9999 only reads
QString ObjFontFamily(QObject *control, const QString &text);  // empty only reads
quint32 ObjFontColor(QObject *control, quint32 colour);        // 1 only reads; ARGB
int ObjCursor(QObject *control, int cursor);                   // -22 only reads

// Descendants of a class, counted depth-first, each child before its own children.
int ChildrenCountOfType(const QObject *object, const QMetaObject &type);
// The descendant with that 0-based index; the object itself when the index is past the last one.
QObject *ChildrenOfTypeAtIndex(QObject *object, const QMetaObject &type, int index);

QWidget *TabActiveTab(QTabWidget *tabs);
int TabActiveIndex(QTabWidget *tabs);
bool TabIsVisible(QWidget *tabItem);
void TabSetVisible(QWidget *tabItem, bool visible);
// A tab widget lays out and repaints all of itself on every change of a tab, even one that changes nothing:
// these two change a tab only when it is not yet as asked. An index below 0 is left alone.
void TabShow(QTabWidget *tabs, int index, bool visible);
void TabSetText(QTabWidget *tabs, int index, const QString &text);
// As TabSetText, repainting only what the new text can change of the tab bar when the pages keep their place
// (that tab, the tabs it moved, and of the rows the bar shares with the pane only around the moved tab edges):
// the tab widget's own layout of its bar repaints it whole, every widget of its pages with it.
void TabSetTextRepaintingBar(QTabWidget *tabs, int index, const QString &text);

// Memos: a QPlainTextEdit or a QTextEdit; other kinds read as empty. Line breaks are CR LF.
void MemoSetText(QObject *memo, const QString &text);
void MemoClear(QObject *memo);
QString MemoGetText(QObject *memo);
// A memo's text set as QPlainTextEdit::setPlainText sets it. A memo that already shows the text as such a set
// left it (nothing since typed, undone or selected, at its first line, without the focus) keeps its document:
// making it anew costs a whole document, its layout and a repaint for the same screen. Its text-changed
// signal is raised either way, for the handlers that listen to it.
void MemoSetPlainText(QPlainTextEdit *memo, const QString &text);
// A memo emptied as QPlainTextEdit::clear empties it, the same way.
void MemoClearPlainText(QPlainTextEdit *memo);
// Shows a note text: character references decoded and "/n" marks as line breaks, links kept as typed.
void MemoSetTextWithLinks(const QString &text, QObject *memo);
QString MemoFirstEmail(QObject *memo);
QString MemoFirstLink(QObject *memo);
// Opens the e-mail address or link under the caret of a plain memo.
void MemoOpenLinkAtCaret(QObject *memo);
