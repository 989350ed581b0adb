#pragma once
// A fresh data folder and settings file per test program, and a prompt hook that answers every
// message box with OK and remembers what it showed.

#include "Prompt.h"

#include <QStringList>
#include <QTemporaryDir>

struct PromptRecorder
{
    QStringList Messages;

    PromptRecorder()
    {
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Message) {
                Messages << request.text;
                return int(QMessageBox::Ok);
            }
            return {};
        });
    }
    ~PromptRecorder() { Prompt::setResponder({}); }
    PromptRecorder(const PromptRecorder &) = delete;
    PromptRecorder &operator=(const PromptRecorder &) = delete;
};
