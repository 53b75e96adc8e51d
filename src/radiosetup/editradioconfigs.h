#pragma once
// The configuration editor: a modal window that lists the radio configurations (name, model,
// port) and moves the selected one up or down, renames it or deletes it. It works on the
// configurations themselves; when it closes it refills the radio setup window's configuration
// popup, makes the first configuration current and saves the settings.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class RadioSetup;

// An up-and-down arrows control: two small arrow buttons that never take the focus.
class UpDownArrows : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownArrows(QWidget* parent);
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  void up();
  void down();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class EditRadioConfigs : public QDialog {
  Q_OBJECT
 public:
  explicit EditRadioConfigs(RadioSetup* setup);

  UpDownArrows* PrevNext = nullptr;
  QTreeWidget* Config_List = nullptr;
  QPushButton* Done = nullptr;
  QPushButton* RenameSelected = nullptr;
  QPushButton* DeleteSelected = nullptr;
  QLabel* Label1 = nullptr;  // "Reorder Selected"

  // The configuration the rename dialog edits (1-based).
  qint64 ReName_Config_Nr = 0;

  void Config_List_Open();
  void PrevNext_Up();
  void PrevNext_Down();
  void Done_Action();
  void RenameSelected_Action();
  void DeleteSelected_Action();
  void Event_Close();

  // The first selected row of the list, or -1.
  int selectedRow() const;

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Row r shows configuration r + 1.
  void fillList();
  void selectRow(int row);
  // The selected row; with none, shows `noRow` and gives -1.
  int selectedRowOrSay(const char* noRow) const;
  // Moves the selected configuration `step` places (-1 up, +1 down).
  void moveSelected(int step);

  QPointer<RadioSetup> setup_;
  bool closed_ = false;
};
