// The document's state apart from the window: file, caption, modified mark
// and where the file dialog starts.
#include "ui/document_state.h"

#include "window_test_support.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(DocumentState, NewOpenedAndSavedDocuments)
{
    document_state state;
    EXPECT_EQ(state.caption_name(), "") << "at start: no file, no name";
    EXPECT_FALSE(state.must_ask_before_leaving());

    state.set_modified(true);
    EXPECT_TRUE(state.must_ask_before_leaving());
    state.begin_new();
    EXPECT_FALSE(state.has_file()) << "Save asks for a name";
    EXPECT_EQ(state.caption_name(), "Новый документ");
    EXPECT_FALSE(state.modified());

    state.set_modified(true);
    state.take_file(QStringLiteral("/home/u/Иванов.kvl"));
    EXPECT_EQ(state.file_name(), "/home/u/Иванов.kvl");
    EXPECT_EQ(state.caption_name(), "/home/u/Иванов.kvl");
    EXPECT_FALSE(state.must_ask_before_leaving());
}

TEST(DocumentState, TheFileDialogStartsWhereTheUserLastChose)
{
    document_state state;
    EXPECT_EQ(state.dialog_folder(), "") << "no documents folder, no choice yet";
    state.set_documents_folder(QStringLiteral("/home/u/Документы/Korvalen"));
    EXPECT_EQ(state.dialog_folder(), "/home/u/Документы/Korvalen");

    const QString archive = QDir::temp().filePath(QStringLiteral("архив"));
    state.remember_choice(archive + QStringLiteral("/2019.kvl"));
    EXPECT_EQ(state.dialog_folder(), archive);
    EXPECT_EQ(state.dialog_file_name(), "2019.kvl");

    // Save as goes back to the documents folder and proposes the case's name.
    state.propose_save_as(QStringLiteral("  ООО «Ромашка» "), QStringLiteral("kvl"));
    EXPECT_EQ(state.dialog_folder(), "/home/u/Документы/Korvalen");
    EXPECT_EQ(state.dialog_file_name(), "ООО «Ромашка».kvl");
    state.propose_save_as(QStringLiteral(" "), QStringLiteral("kvl"));
    EXPECT_EQ(state.dialog_file_name(), "Без имени.kvl");

    // Without a documents folder Save as keeps the folder last chosen.
    document_state without;
    without.remember_choice(archive + QStringLiteral("/2019.kvl"));
    without.propose_save_as(QStringLiteral("Иванов"), QStringLiteral("kvl"));
    EXPECT_EQ(without.dialog_folder(), archive);
}
