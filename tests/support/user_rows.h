#pragma once

#include <gtest/gtest.h>

#include "runtime/core/permission_text.h"
#include "runtime/data/connection.h"
#include "tests/support/module_fixture.h"

namespace hv::test {

// The digest of the password "密码" (MD5 of its GBK bytes).
inline const char* kOrdinaryPasswordDigest = "d2293e30f0c964c5f6242486aa8a483c";

// Two administrators and two ordinary users beside the super administrator,
// each with the default text of his group; every password is "密码".
inline void addUsers(data::数据库连接& db) {
    for (const char* name : {"管理员A", "管理员B", "同工", "同工2"}) {
        const QString user = QString::fromUtf8(name);
        const QString group = user.startsWith(QStringLiteral("管理员"))
                                  ? QStringLiteral("管理员")
                                  : QStringLiteral("普通用户");
        ASSERT_TRUE(db.execute(QStringLiteral("insert into 用户管理 (用户名, 用户密码, 用户组, "
                                              "权限) values (?, ?, ?, ?)"),
                               {user, QString::fromLatin1(kOrdinaryPasswordDigest), group,
                                permission::defaultText(group)}));
    }
}

// A user or permission library over those users, opened as any of them.
class UserAdminTest : public ModuleTest {
  public:
    using ModuleTest::ModuleTest;

    void SetUp() override {
        ModuleTest::SetUp();
        addUsers(db());
    }

    QWidget* openAs(const QString& name) {
        closeModule();
        currentUser = name;
        return openModule();
    }
};

}  // namespace hv::test
