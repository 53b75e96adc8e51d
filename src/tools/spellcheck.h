#pragma once
// Spell-checking while typing, on Hunspell: misspelt words of a text area are underlined as they
// are typed, and the text area's context menu offers corrections for the word under the pointer.
// Without an installed dictionary nothing is checked.

#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStringView>
#include <QSyntaxHighlighter>

#include <memory>
#include <vector>

class Hunspell;

namespace Tools {

class SpellChecker {
 public:
  ~SpellChecker();
  // The checker of the user's language's dictionary (else American English), loaded on first use
  // and kept for the run; nullptr when no such dictionary is installed.
  static SpellChecker* shared();

  bool isCorrect(const QString& word) const;
  QStringList suggestions(const QString& word) const;

 private:
  SpellChecker() = default;
  std::string encode(const QString& word, bool* ok) const;
  std::unique_ptr<Hunspell> hunspell_;
  bool latin1_ = false;  // the dictionary's words are Latin-1 rather than UTF-8
};

// A word worth checking in a text: its start and length. Words hold letters and inner
// apostrophes; a run that holds a digit (a call, a number, a time) is no word to check.
struct WordSpan {
  qsizetype start;
  qsizetype length;
};
std::vector<WordSpan> CheckableWords(QStringView text);

// Underlines the misspelt words of each block.
class SpellHighlighter : public QSyntaxHighlighter {
 public:
  SpellHighlighter(QTextDocument* document, SpellChecker* checker);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  SpellChecker* checker_;
};

// A plain-text area with the checker on and Tab moving the focus.
class SpellCheckedTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit SpellCheckedTextEdit(QWidget* parent = nullptr);

  // The context menu for a press at `pos` (viewport coordinates): the corrections of a misspelt
  // word under it (each replaces the word), then the usual editing commands. The caller owns it.
  QMenu* buildContextMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  SpellChecker* checker_;
};

}  // namespace Tools
