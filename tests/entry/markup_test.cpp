// The entry window's calls, numbers, dates, times and band never take "<" or a line end, typed
// or pasted: the contact logged holds what the fields show.

#include <QClipboard>
#include <QGuiApplication>

#include "entry_fixture.h"

using Col = LogDbGateway::Col;

TEST_F(EntryTest, ACallOrMemberNumberPastedWithMarkupOrALineEndIsLoggedWithoutThem) {
  const auto paste = [this](const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    press(Qt::Key_V, Qt::ControlModifier);
  };
  typeFrequency("7040");
  ASSERT_EQ(focused(), e->LogEntry_TextField_Call);
  paste("W1\nA");  // a call copied across two lines
  type("<W");
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");
  press(Qt::Key_Tab);
  ASSERT_EQ(focused(), e->LogEntry_TextField_ZORVA);
  paste("12<34\r\n");
  EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "1234");
  press(Qt::Key_Tab);
  type("599");
  press(Qt::Key_Tab);
  type("579");
  press(Qt::Key_Tab);
  type("Newington");
  press(Qt::Key_Tab);
  type("ct");
  press(Qt::Key_Tab);
  press(Qt::Key_Tab);
  ASSERT_EQ(focused(), e->LogEntry_TextField_Name);
  paste("Hiram\n<b>");  // a name may hold them: it is kept as typed
  press(Qt::Key_Return);

  const QList<LogDbGateway::Contact> rows = stored();
  ASSERT_EQ(rows.size(), 3);
  const LogDbGateway::Contact& c = rows.last();
  EXPECT_EQ(c[Col::CALL], "W1AW");
  EXPECT_EQ(c[Col::ZORVA], "1234");
  EXPECT_EQ(c[Col::Mbr_QSO], "YES");
  EXPECT_EQ(c[Col::BAND], "40M");
  EXPECT_EQ(c[Col::NAME], "Hiram\n<b>");
}
