/*
 * Replaces Qt's accessible application root with one that lists the visible pop-up menus whose
 * accessible parent is the application, after Qt's windows. childCount, child and indexOfChild
 * share one order, windows first and then Popups in top-level widget order, so their indices
 * agree. The factory is asked for each object but answers only for qApp.
 */
#include "platform/widgets/Accessibility.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>

namespace {

// Qt's application root and, after its windows, the pop-up menus shown now whose accessible
// parent is the application (a context menu; a menu bar's menus have their item as parent).
class TAccessibleApplication : public QAccessibleApplication {
 public:
  // Popups is recomputed on each call, so the count follows menus as they open and close.
  int childCount() const override { return QAccessibleApplication::childCount() + int(Popups().size()); }

  QAccessibleInterface* child(int index) const override {
    const int windows = QAccessibleApplication::childCount();
    if (index < windows) return QAccessibleApplication::child(index);
    const QList<QMenu*> popups = Popups();
    // An index past the last pop-up, for example one for a menu closed since the count, gives
    // nullptr.
    return index - windows < popups.size() ? QAccessible::queryAccessibleInterface(popups[index - windows]) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const int i = QAccessibleApplication::indexOfChild(child);
    // A window Qt already knows, or a null child, is answered without looking at the menus.
    if (i >= 0 || !child) return i;
    // A child whose object is not a QMenu casts to null, and the list never holds null.
    const qsizetype k = Popups().indexOf(qobject_cast<QMenu*>(child->object()));
    return k < 0 ? -1 : QAccessibleApplication::childCount() + int(k);
  }

 private:
  static QList<QMenu*> Popups() {
    QList<QMenu*> popups;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu || !menu->isVisible()) continue;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
      QAccessibleInterface* parent = iface ? iface->parent() : nullptr;
      // A menu bar's menus have their item as parent and are left out, so they are not reached
      // twice.
      if (parent && parent->object() == qApp) popups.append(menu);
    }
    return popups;
  }
};

QAccessibleInterface* ApplicationRoot(const QString&, QObject* object) {
  // Returning nullptr for any other object leaves it to Qt's other interfaces.
  return object && object == qApp ? new TAccessibleApplication : nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(ApplicationRoot); }
