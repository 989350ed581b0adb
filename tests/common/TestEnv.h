#pragma once
// A fresh data folder and settings file per test program, and a prompt hook that answers every
// message box with OK and remembers what it showed.

#include "Prompt.h"

#include <QStringList>
#include <QTemporaryDir>

struct PromptRecorder
{
    QStringList Messages;
    QStringList Folders; // where each file dialog was to open; every file dialog is cancelled

    PromptRecorder()
    {
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Message) {
                Messages << request.text;
                return int(QMessageBox::Ok);
            }
            if (request.kind == Prompt::Kind::OpenFile || request.kind == Prompt::Kind::SaveFile
                || request.kind == Prompt::Kind::OpenFolder) {
                Folders << request.folder;
                return QString();
            }
            return {};
        });
    }
    ~PromptRecorder() { Prompt::setResponder({}); }
    PromptRecorder(const PromptRecorder &) = delete;
    PromptRecorder &operator=(const PromptRecorder &) = delete;
};
