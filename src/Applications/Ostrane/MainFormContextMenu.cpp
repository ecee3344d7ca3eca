#include "src/Applications/Ostrane/MainForm.h"

void MainForm::OnItemClicked(const QModelIndex& index) { emit ItemClicked(index); }

void MainForm::OnShowContextMenu(const QPoint&) {}
