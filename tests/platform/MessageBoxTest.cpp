/*
 * Tests the two message boxes that need no screen: the stderr box prints the title and the text as
 * UTF-8 and answers with the first button, while the recording box keeps what it shows and answers
 * from a script.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, StderrBoxWritesUtf8AndAnswersFirstButton) {
    StderrMessageBox box;
    testing::internal::CaptureStderr();
    MessageAnswer a = box.show("Citt\xe0 errata", "Prova", MessageButtons::YesNo, MessageIcon::Question);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Prova: Citt\xc3\xa0 errata\n");
    EXPECT_EQ(a, MessageAnswer::Yes);
}

TEST(MessageBox, RecordingBoxRecordsAndAnswersFromScript) {
    RecordingMessageBox box;
    box.answerNext(MessageAnswer::No);
    EXPECT_EQ(box.show("one", "T", MessageButtons::YesNo, MessageIcon::Question), MessageAnswer::No);
    // Once the scripted answer is used up, this box, which offers only Ok, answers Ok.
    EXPECT_EQ(box.show("two", "T", MessageButtons::Ok, MessageIcon::None), MessageAnswer::Ok);
    ASSERT_EQ(box.shown().size(), 2u);
    EXPECT_EQ(box.texts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(box.shown()[0].icon, MessageIcon::Question);
}
