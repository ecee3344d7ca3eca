#pragma once
// Lists the effect groups applied to one item in the effect pop-up and turns the removal
// of a group into RemoveEffects with the item's uid and the group's effect ids.
//
// Removal acts on the item whose groups the pop-up shows, even when the current item
// changed since it opened.
#include "src/Applications/Ostrane/MediaFileItemRole.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace Tavrin {

class DataItem;
class EffectListWidget;

class EffectListController : public QObject {
    Q_OBJECT
public:
    using Groups = std::unordered_map<std::string, std::set<GUIEffectId>>;

    EffectListController();
    ~EffectListController() override;

    void SetCurrentItem(std::shared_ptr<DataItem> item);
    // Builds the groups of the current item and, when there are any, shows them next to the
    // anchor (a drop-down button). An item without effects empties the pop-up and does not
    // open it.
    void ShowEffectsList(QWidget* anchor);
    EffectListWidget* GetWidget() const;
    const Groups& GetGroups() const;

    // The groups of an item's edit streams and cut.
    static Groups BuildGroups(const DataItem& item);

public slots:
    void RemoveEffectGroup(QString name);

signals:
    void RemoveEffects(uint32_t uid, std::set<GUIEffectId> ids);
    void NeedToTrackRemoveEffect(std::string name);

private:
    std::unique_ptr<EffectListWidget> m_widget;
    std::shared_ptr<DataItem> m_item;
    Groups m_groups;
    std::uint32_t m_shownUid = 0;
};

}  // namespace Tavrin
