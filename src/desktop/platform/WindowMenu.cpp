// The window menu and its popup.
#include "platform/WindowMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

// Keeps the menu as a plain list that starts with Close, and builds a fresh QMenu from it at each
// popup. The command number travels as the action's data; 0 is reserved, since it marks a
// separator and also reports a dismissed menu.
WindowMenu::WindowMenu() {
  AppendItem(kSysCommandClose, QCoreApplication::translate("WindowMenu", "閉じる(&C)\tAlt+F4"));
}

void WindowMenu::AppendSeparator() { m_items.push_back({0, QString()}); }

void WindowMenu::AppendItem(int command, const QString& text) {
  m_items.push_back({command, text});
}

void WindowMenu::EraseFrom(size_t index) {
  // The test keeps resize from growing the list when index lies past the end.
  if (index < m_items.size()) m_items.resize(index);
}

int WindowMenu::Popup(QWidget* owner, QPoint globalPosition) const {
  QMenu menu(owner);
  for (const WindowMenuItem& item : m_items) {
    if (item.command == 0) {
      menu.addSeparator();
    } else {
      menu.addAction(item.text)->setData(item.command);
    }
  }
  const QAction* chosen = menu.exec(globalPosition);
  return chosen != nullptr ? chosen->data().toInt() : 0;
}
