#pragma once
// The base of the effects editor's pages. The controller hands itself in as the item
// source, tells every page which item is shown, activates one page at a time and asks the
// active page to apply or reset. A page keeps its effects as records in the working item:
// it reads them when activated and writes them on every change.
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin {
class DataItem;
class IDataItemSource;
}  // namespace Tavrin

namespace Tavrin::Converter {

class AbstractItemEditor : public QWidget {
    Q_OBJECT
public:
    explicit AbstractItemEditor(QWidget* parent = nullptr);
    ~AbstractItemEditor() override;

    void SetItemSource(IDataItemSource* source) { m_source = source; }

    // The item shown: stores the uid and whether that item carries this page's effects.
    virtual void OnActiveItemChanged(unsigned int uid);
    // Takes the working item and puts the controls to their defaults; pages then load them.
    virtual void SetEditorActive();
    virtual void SetEditorInactive();
    virtual bool IsEditorActive() const;
    virtual bool IsAppliedEffect() const;
    // Removes the page's records under the tag from every stream of the working item.
    virtual void ResetEffects(const std::string& tag);
    // Records the page's effect as applied.
    virtual void ApplyEffect();
    // Puts every control to its default without writing a record.
    virtual void ResetToDefaults() {}
    virtual bool HasDefaultSettings();
    virtual std::string GetEffectTag() const;

    const std::vector<std::string>& GetEffectClassIds() const { return m_classIds; }
    void SetApplied(bool applied) { m_applied = applied; }
    bool ItemContainsEffects();
    bool ItemContainsEffects(const std::shared_ptr<DataItem>& item, const std::vector<std::string>& classIds) const;

signals:
    void ChangeResetState(bool state);
    void ChangeApplyState(bool state);
    void ChangeAppliedState(bool applied);
    void ItemChanged();

protected:
    void SetEffectClassIds(std::vector<std::string> ids) { m_classIds = std::move(ids); }
    // The working item while active; null otherwise.
    const std::shared_ptr<DataItem>& WorkingItem() const { return m_item; }
    unsigned int ShownUid() const { return m_uid; }
    void SetAppliedEffect(bool applied);

private:
    IDataItemSource* m_source = nullptr;
    std::shared_ptr<DataItem> m_item;
    unsigned int m_uid = 0;
    std::vector<std::string> m_classIds;
    bool m_applied = false;
};

}  // namespace Tavrin::Converter
