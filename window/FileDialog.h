// A file-open or file-save dialog as the form keeps it between clicks: its
// settings and the last chosen name, which it offers again.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace window {

class TUserDialogs;

class TFileDialog : public QObject {
    Q_OBJECT

public:
    enum class TKind { Open, Save };

    TFileDialog(TKind kind, TUserDialogs& dialogs, QWidget* owner);

    // Asks for a name; false when the user cancelled or chose an empty name.
    // An accepted name is kept in FileName.
    bool Execute();

    TKind Kind;
    QString Title;
    QString Filter;      // pairs "description|pattern;pattern", separated by "|"
    QString DefaultExt;  // added to a name given without extension
    QString FileName;

private:
    TUserDialogs& Dialogs;
    QWidget* Owner;
};

// `name` with "." + `extension` added when its last path part has no
// extension; unchanged when `extension` or `name` is empty.
QString WithDefaultExt(const QString& name, const QString& extension);

// Filter pairs as Qt's name filters, "description (pattern pattern)".
QStringList QtNameFilters(const QString& filter);

}  // namespace window
