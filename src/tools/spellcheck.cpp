/*
 * Finds misspelt words in a text area with Hunspell, underlines them and puts corrections into the
 * context menu. One dictionary is loaded on first use and shared; when there is none, the checker
 * pointer is null and both the underlining and the extra menu entries are left out. Highlighter
 * and menu cut a block's text with the same CheckableWords and ask the same isCorrect, so they
 * agree on what is misspelt.
 */
#include "tools/spellcheck.h"

#include <hunspell/hunspell.hxx>

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLocale>
#include <QTextBlock>
#include <QTextCharFormat>

#include "platform/modal.h"

namespace Tools {

namespace {

constexpr int kMaxSuggestions = 8;

// Maps the typographic apostrophe to the plain one, so "don't" gets the same verdict however it
// was typed. Only the copy passed in is changed.
QString wordForChecker(QString word) {
  word.replace(QChar(0x2019), QLatin1Char('\''));
  return word;
}

}  // namespace

SpellChecker::~SpellChecker() = default;

SpellChecker* SpellChecker::shared() {
  static std::unique_ptr<SpellChecker> checker;
  static bool tried = false;
  if (tried) return checker.get();
  // Set before the search, so a failure is remembered too: later calls return nullptr without
  // looking at the disk again.
  tried = true;
  const QStringList folders = {QStringLiteral("/usr/share/hunspell"),
                               QStringLiteral("/usr/share/myspell/dicts"),
                               QStringLiteral("/usr/share/myspell")};
  const QStringList languages = {QLocale().name(), QStringLiteral("en_US")};
  // Language is the outer loop, so the user's language in the last folder still wins over en_US in
  // the first.
  for (const QString& language : languages) {
    for (const QString& folder : folders) {
      const QString aff = folder + u'/' + language + QStringLiteral(".aff");
      const QString dic = folder + u'/' + language + QStringLiteral(".dic");
      if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile()) continue;
      std::unique_ptr<SpellChecker> c(new SpellChecker);
      c->hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                QFile::encodeName(dic).constData());
      const QString encoding = QString::fromStdString(c->hunspell_->get_dict_encoding());
      c->latin1_ = encoding.startsWith(QLatin1String("ISO8859-1"), Qt::CaseInsensitive) ||
                   encoding.startsWith(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive);
      checker = std::move(c);
      return checker.get();
    }
  }
  return nullptr;
}

// For a Latin-1 dictionary a character above 0xFF clears `ok`, because no single byte can hold it:
// "é" (0xE9) passes, "ł" (0x142) does not.
std::string SpellChecker::encode(const QString& word, bool* ok) const {
  *ok = true;
  if (!latin1_) return word.toStdString();
  for (const QChar c : word)
    if (c.unicode() > 0xff) *ok = false;
  return word.toLatin1().toStdString();
}

bool SpellChecker::isCorrect(const QString& word) const {
  bool ok = false;
  const std::string w = encode(wordForChecker(word), &ok);
  // A word the dictionary cannot even spell is not the user's mistake.
  if (!ok) return true;
  return hunspell_->spell(w);
}

QStringList SpellChecker::suggestions(const QString& word) const {
  bool ok = false;
  const std::string w = encode(wordForChecker(word), &ok);
  QStringList out;
  if (!ok) return out;
  for (const std::string& s : hunspell_->suggest(w)) {
    out << (latin1_ ? QString::fromLatin1(s.data(), qsizetype(s.size()))
                    : QString::fromStdString(s));
    if (out.size() == kMaxSuggestions) break;
  }
  return out;
}

// Offsets count from the start of `text`. In "don't use A4 'now'" the spans are {0,5}, {6,3} and
// {14,3}: the inner apostrophe stays because a letter follows it, the quotes around "now" fall
// away, and "A4" is dropped.
std::vector<WordSpan> CheckableWords(QStringView text) {
  std::vector<WordSpan> out;
  const qsizetype n = text.size();
  auto isApostrophe = [](QChar c) { return c == u'\'' || c == QChar(0x2019); };
  qsizetype i = 0;
  while (i < n) {
    if (!text[i].isLetterOrNumber()) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    bool number = false;
    while (i < n) {
      const QChar c = text[i];
      if (c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing) {
        // The run is still read to its end after a digit; stopping here would leave the "th" of
        // "4th" to be checked as a word.
        if (c.isNumber()) number = true;
        ++i;
      } else if (isApostrophe(c) && i + 1 < n && text[i + 1].isLetter()) {
        ++i;
      } else {
        break;
      }
    }
    if (!number) out.push_back({start, i - start});
  }
  return out;
}

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellChecker* checker)
    : QSyntaxHighlighter(document), checker_(checker) {}

void SpellHighlighter::highlightBlock(const QString& text) {
  if (!checker_) return;
  QTextCharFormat misspelt;
  misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  misspelt.setUnderlineColor(Qt::red);
  for (const WordSpan& w : CheckableWords(text)) {
    if (!checker_->isCorrect(text.mid(w.start, w.length)))
      setFormat(int(w.start), int(w.length), misspelt);
  }
}

SpellCheckedTextEdit::SpellCheckedTextEdit(QWidget* parent)
    : QPlainTextEdit(parent), checker_(SpellChecker::shared()) {
  setTabChangesFocus(true);
  // The document becomes the highlighter's parent and deletes it.
  if (checker_) new SpellHighlighter(document(), checker_);
}

QMenu* SpellCheckedTextEdit::buildContextMenu(const QPoint& pos) {
  QMenu* menu = createStandardContextMenu(pos);
  if (!checker_) return menu;
  const QTextCursor at = cursorForPosition(pos);
  const QTextBlock block = at.block();
  const qsizetype inBlock = at.position() - block.position();
  const QString text = block.text();
  for (const WordSpan& w : CheckableWords(text)) {
    // Both ends count as inside, so a press just behind the last letter still finds the word: a
    // span {6,3} takes positions 6 to 9.
    if (inBlock < w.start || inBlock > w.start + w.length) continue;
    const QString word = text.mid(w.start, w.length);
    if (checker_->isCorrect(word)) break;
    // Taken before anything is inserted: each new entry goes in front of this same action, which
    // keeps the suggestions in Hunspell's order above the standard commands.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    const QStringList fixes = checker_->suggestions(word);
    const int from = block.position() + int(w.start);
    const int length = int(w.length);
    for (const QString& fix : fixes) {
      QAction* a = new QAction(fix, menu);
      // The word is remembered by its document positions, so the entry replaces the right text
      // only while the document is unchanged since the menu was built.
      connect(a, &QAction::triggered, this, [this, from, length, fix] {
        QTextCursor c(document());
        c.setPosition(from);
        c.setPosition(from + length, QTextCursor::KeepAnchor);
        c.insertText(fix);
      });
      menu->insertAction(first, a);
    }
    if (fixes.isEmpty()) {
      QAction* none = new QAction(tr("(no spelling suggestions)"), menu);
      none->setEnabled(false);
      menu->insertAction(first, none);
    }
    menu->insertSeparator(first);
    break;
  }
  return menu;
}

void SpellCheckedTextEdit::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = buildContextMenu(e->pos());
  Platform::execMenu(*menu, e->globalPos());
  delete menu;
}

}  // namespace Tools
