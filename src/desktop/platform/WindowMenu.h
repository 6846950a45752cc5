// A dialog's own window menu (Close, then what the dialog appends), opened from Alt+Space and
// from a right click in the dialog: window managers let no program add to theirs.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

class QWidget;

inline constexpr int kSysCommandClose = 0xF060;

struct WindowMenuItem {
  int command;  // 0 for a separator
  QString text;
};

class WindowMenu {
 public:
  WindowMenu();

  void AppendSeparator();
  void AppendItem(int command, const QString& text);
  // Drops the items from index on, to append them anew.
  void EraseFrom(size_t index);
  const std::vector<WindowMenuItem>& Items() const { return m_items; }

  // Runs the menu at globalPosition; the chosen command, or 0 when none was chosen.
  int Popup(QWidget* owner, QPoint globalPosition) const;

 private:
  std::vector<WindowMenuItem> m_items;
};
