#include "Prompt.h"

#include <QColorDialog>
#include <QFileDialog>

namespace Prompt {
namespace {
Responder &responder()
{
    static Responder hook;
    return hook;
}
} // namespace

void setResponder(Responder r)
{
    responder() = std::move(r);
}

QMessageBox::StandardButton message(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    if (responder()) {
        Request request{Kind::Message, title, text, icon, buttons, {}};
        return static_cast<QMessageBox::StandardButton>(responder()(request).toInt());
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void showError(QWidget *parent, const QString &text)
{
    message(parent, QString(), text, QMessageBox::Critical, QMessageBox::Ok);
}

std::optional<QColor> pickColor(QWidget *parent, const QColor &initial)
{
    if (responder()) {
        Request request{Kind::Color, {}, {}, QMessageBox::NoIcon, QMessageBox::Ok, initial};
        const QVariant answer = responder()(request);
        if (!answer.isValid())
            return std::nullopt;
        return answer.value<QColor>();
    }
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString openFile(QWidget *parent, const QString &title, const QString &filter)
{
    if (responder()) {
        Request request{Kind::OpenFile, title, filter, QMessageBox::NoIcon, QMessageBox::Ok, {}};
        return responder()(request).toString();
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

} // namespace Prompt
