// The one folder every open, save and print dialog starts in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "model/filetypes.h"
#include "support/temporaryhome.h"

using namespace qv;

TEST(DialogFolder, DocumentsWhenItExistsElseTheHomeFolder) {
    enum Documents { folder, none, plainFile };
    // The three cases are a real Documents folder, no Documents at all, and a plain file sitting
    // at the Documents path; only the folder case expects Documents, and the other two expect the
    // home path.
    for (Documents d : {folder, none, plainFile}) {
        SCOPED_TRACE(d);
        test::TemporaryHome home(d == folder);
        if (d == plainFile) {
            // A file at the Documents path means that name exists without being a folder, so
            // dialogFolder must still fall back to the home path.
            QFile f(home.documents());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(dialogFolder(), d == folder ? home.documents() : home.path());
    }
}
