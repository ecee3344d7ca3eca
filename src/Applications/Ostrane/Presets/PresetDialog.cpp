#include "src/Applications/Ostrane/Presets/PresetDialog.h"

#include "Conf/Preset.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace Tavrin::Gui {

PresetDialog::PresetDialog(std::shared_ptr<App::ISettingsManager> settings, ClientAPI::PresetStoragePtr storage,
                           std::vector<Conf::IPresetPtr> presets, Conf::IPresetPtr current, bool readOnly,
                           QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_storage(std::move(storage)), m_presets(std::move(presets))
{
    setObjectName("PresetDialog");
    setWindowTitle(tr("Customize preset"));
    m_presetBox = new QComboBox(this);
    m_presetBox->setObjectName("presetBox");
    int currentIndex = 0;
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        m_presetBox->addItem(QString::fromStdString(m_storage->LocalizedName(m_presets[i])));
        if (current && m_presets[i]->GetId() == current->GetId())
            currentIndex = static_cast<int>(i);
    }
    m_presetBox->setCurrentIndex(currentIndex);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("presetNameEdit");
    m_nameEdit->setReadOnly(readOnly);
    if (current)
        m_nameEdit->setText(QString::fromStdString(m_storage->LocalizedName(current)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PresetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PresetDialog::reject);
    connect(m_nameEdit, &QLineEdit::textChanged, buttons->button(QDialogButtonBox::Ok),
            [button = buttons->button(QDialogButtonBox::Ok)](const QString& text) {
                button->setEnabled(!text.trimmed().isEmpty());
            });
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_nameEdit->text().trimmed().isEmpty() && !m_presets.empty());
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Based on:"), m_presetBox);
    layout->addRow(tr("Name:"), m_nameEdit);
    layout->addRow(buttons);
}

PresetDialog::~PresetDialog() = default;

void PresetDialog::SetTagList(const std::vector<std::string>& tags) { m_tags = tags; }

void PresetDialog::accept()
{
    const int index = m_presetBox->currentIndex();
    const QString name = m_nameEdit->text().trimmed();
    if (index < 0 || static_cast<std::size_t>(index) >= m_presets.size() || name.isEmpty())
        return;
    Core::Property root = m_presets[static_cast<std::size_t>(index)]->GetRoot();
    root.SetChildT(Conf::IPreset::KEY_NAME, name.toStdString());
    // Without a tag list the preset keeps the tags of the one it was made from.
    if (!m_tags.empty()) {
        Core::Property tags(Conf::IPreset::KEY_TAGS, Core::Property::Type::Array);
        for (const std::string& tag : m_tags)
            tags.AddChildT(std::string(), tag);
        root.SetChild(Conf::IPreset::KEY_TAGS, tags);
    }
    m_result = m_storage->AddPreset(Conf::Preset::Create(root));
    QDialog::accept();
}

}  // namespace Tavrin::Gui
