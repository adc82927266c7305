// pagelark-cli's commands and exit codes against a scripted service.
#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli/ini_store.h"
#include "cli_fake_platform.h"

namespace pagelark::testing {
namespace {

constexpr const char* kStatusAll = "status: 0\r\ncredits: 12\r\nacctyp: 11111";
constexpr const char* kSentReply = "status: 0\r\ncredits: 10\r\n";

class CliRun : public ::testing::Test {
protected:
    FakeCliPlatform platform;
    std::vector<std::string> Addresses() const {
        std::vector<std::string> out;
        for (const auto& call : platform.transport->Calls()) out.push_back(call.address);
        return out;
    }
};

TEST_F(CliRun, SendNormalisesShowsTheCostAndSendsAfterTheStatus) {
    platform.transport->Reply(kStatusAll);
    platform.transport->Reply(kSentReply);
    EXPECT_EQ(platform.Run({"send", "--to", "0171 1234567, +44 (0)20 7946 0000", "--flash", "Hello"}), cli::kExitOk)
        << platform.err;
    const auto addresses = Addresses();
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_NE(addresses[0].find("/plugin/status.php?user=anna&password=secret"), std::string::npos);
    EXPECT_NE(addresses[1].find("recipients=+491711234567,+442079460000&"), std::string::npos) << addresses[1];
    EXPECT_NE(addresses[1].find("message=Hello&"), std::string::npos);
    EXPECT_NE(addresses[1].find("&flash=1"), std::string::npos);
    EXPECT_NE(platform.out.find("Cost: 2 recipients × 1 SMS = 2 SMS"), std::string::npos) << platform.out;
    EXPECT_NE(platform.out.find("Credits: 10"), std::string::npos);
    EXPECT_EQ(platform.err, "");
}

TEST_F(CliRun, DryRunAndRefusedTextsMakeNoRequest) {
    EXPECT_EQ(platform.Run({"send", "--dry-run", "--to", "0171 1234567", "Hi"}), cli::kExitOk);
    EXPECT_NE(platform.out.find("1 recipient × 1 SMS = 1 SMS"), std::string::npos) << platform.out;
    EXPECT_NE(platform.out.find("nothing sent"), std::string::npos);

    EXPECT_EQ(platform.Run({"send", "--to", "0171 1234567", "Smile \xF0\x9F\x98\x80 and \xD0\x96"}),
              cli::kExitUnsendable);
    EXPECT_NE(platform.err.find("\"\xF0\x9F\x98\x80\" \"\xD0\x96\""), std::string::npos) << platform.err;

    EXPECT_EQ(platform.Run({"send", "--to", "0171 1234567", std::string(1521, 'a')}), cli::kExitUnsendable);
    EXPECT_EQ(platform.Run({"send", "--to", "0171 1234567", ""}), cli::kExitUsage);
    EXPECT_NE(platform.err.find("Please enter text."), std::string::npos);
    EXPECT_EQ(platform.Run({"send", "--to", "anna", "Hi"}), cli::kExitUsage);
    EXPECT_NE(platform.err.find("not a phone number: \"anna\""), std::string::npos);
    EXPECT_EQ(platform.Run({"send", "--to", " ; ,", "Hi"}), cli::kExitUsage);
    EXPECT_NE(platform.err.find("Please enter recipient(s)."), std::string::npos);
    EXPECT_EQ(platform.Run({"send", "--to", "0171 1234567", "--cc", "not an address", "Hi"}), cli::kExitUsage);
    EXPECT_TRUE(Addresses().empty());
}

TEST_F(CliRun, ServiceRefusalsAreExitTwoWithTheServicesText) {
    platform.transport->Reply("status: 1\r\nerror: 1\r\nacctyp: 0");
    EXPECT_EQ(platform.Run({"credits"}), cli::kExitRefused);
    EXPECT_NE(platform.err.find("Wrong Login/Password."), std::string::npos) << platform.err;

    platform.transport->Reply(kStatusAll);
    platform.transport->Reply("status: 1\r\ncredits: 0\r\nerror: 7\r\n");
    EXPECT_EQ(platform.Run({"send", "--to", "+491711234567", "Hi"}), cli::kExitRefused);
    EXPECT_NE(platform.err.find("You dont have sufficient SMS credits."), std::string::npos) << platform.err;

    // The window offers no flash option to such an account; asked for, it is refused unsent.
    platform.transport->Reply("status: 0\r\ncredits: 12\r\nacctyp: 10011");
    EXPECT_EQ(platform.Run({"send", "--to", "+491711234567", "--flash", "Hi"}), cli::kExitRefused);
    EXPECT_NE(platform.err.find("does not allow --flash"), std::string::npos) << platform.err;
    EXPECT_EQ(Addresses().size(), 4u);
}

TEST_F(CliRun, NoAnswerIsExitThreeAndNoAccountExitOne) {
    platform.transport->Fail(12029);
    platform.transport->Fail(12029);
    EXPECT_EQ(platform.Run({"credits"}), cli::kExitNoConnection);
    EXPECT_NE(platform.err.find("Server does not reply."), std::string::npos) << platform.err;

    platform.transport->Reply(kStatusAll);
    platform.transport->Fail(12029);
    platform.transport->Fail(12029);
    EXPECT_EQ(platform.Run({"send", "--to", "+491711234567", "Hi"}), cli::kExitNoConnection);

    platform.transport->openFails = true;
    EXPECT_EQ(platform.Run({"send", "--to", "+491711234567", "Hi"}), cli::kExitNoConnection);
    EXPECT_NE(platform.err.find("No connection to the internet!"), std::string::npos);

    platform.configuration.settings.UserName.clear();
    EXPECT_EQ(platform.Run({"credits"}), cli::kExitUsage);
    EXPECT_NE(platform.err.find("no account"), std::string::npos);
}

TEST_F(CliRun, OverridesAndStandardInput) {
    platform.files["/run/pw"] = "t0p secret\nsecond line\n";
    platform.transport->Reply(kStatusAll);
    EXPECT_EQ(platform.Run({"credits", "--user", "bob", "--password-file", "/run/pw", "--server", "sms.example:9"}),
              cli::kExitOk);
    ASSERT_EQ(Addresses().size(), 1u);
    EXPECT_EQ(Addresses()[0].find("https://telvoro:zk_m4tWa8e@sms.example:9/plugin/status.php?user=bob&"
                                  "password=t0p%20secret&"),
              0u)
        << Addresses()[0];
    EXPECT_NE(platform.out.find("Credits: 12"), std::string::npos);

    platform.input = "Line one\nLine two\n";
    platform.transport->Reply(kStatusAll);
    platform.transport->Reply(kSentReply);
    EXPECT_EQ(platform.Run({"send", "--to", "+491711234567", "-"}), cli::kExitOk) << platform.err;
    EXPECT_NE(Addresses().back().find("message=Line%20one%0D%0ALine%20two&"), std::string::npos) << Addresses().back();

    EXPECT_EQ(platform.Run({"credits", "--password-file", "/missing"}), cli::kExitUsage);
    EXPECT_NE(platform.err.find("/missing"), std::string::npos);
}

TEST_F(CliRun, JsonIsOneObjectPerCommandAlsoForErrors) {
    platform.transport->Reply(kStatusAll);
    platform.transport->Reply(kSentReply);
    EXPECT_EQ(platform.Run({"--json", "send", "--to", "0171 1234567", "Hi \"you\""}), cli::kExitOk);
    EXPECT_EQ(platform.out.find("{\"command\":\"send\",\"exit\":0,\"recipients\":[\"+491711234567\"]"), 0u)
        << platform.out;
    EXPECT_NE(platform.out.find("\"sent\":true,\"credits\":10}"), std::string::npos) << platform.out;
    EXPECT_EQ(platform.out.find('\n'), platform.out.size() - 1);

    EXPECT_EQ(platform.Run({"count", "--json", "{x}\xE2\x82\xAC"}), cli::kExitOk);
    EXPECT_EQ(platform.out, "{\"command\":\"count\",\"exit\":0,\"characters\":7,\"parts\":1,\"max\":1520,"
                            "\"unsendable\":[]}\n");

    EXPECT_EQ(platform.Run({"normalize", "--json", "0171 1234567"}), cli::kExitOk);
    EXPECT_EQ(platform.out, "{\"command\":\"normalize\",\"exit\":0,\"numbers\":[{\"input\":\"0171 1234567\","
                            "\"international\":\"+491711234567\"}]}\n");

    EXPECT_EQ(platform.Run({"--json", "send", "--to", "1", "--bogus", "x"}), cli::kExitUsage);
    EXPECT_EQ(platform.out.find("{\"command\":\"send\",\"exit\":1,\"error\":\"unknown option"), 0u) << platform.out;
}

TEST_F(CliRun, CountNormalizeAndThePasswordLine) {
    EXPECT_EQ(platform.Run({"count", std::string(161, 'a')}), cli::kExitOk);
    EXPECT_EQ(platform.out, "161/1520 [2]\n");
    EXPECT_EQ(platform.Run({"count", "\xF0\x9F\x98\x80"}), cli::kExitUnsendable);

    EXPECT_EQ(platform.Run({"normalize", "--country-code", "43", "0664 1234567", "0049 171 1234567"}), cli::kExitOk);
    EXPECT_EQ(platform.out, "+436641234567\n+491711234567\n");
    EXPECT_EQ(platform.Run({"normalize", "+49 171", "call me"}), cli::kExitUsage);

    platform.input = "abc\n";
    EXPECT_EQ(platform.Run({"encode-password"}), cli::kExitOk);
    EXPECT_EQ(platform.out, "UserPassword=c3c463\n");
}

TEST(CliIniStore, SettingsLoadThroughTheRegistryInterface) {
    const cli::IniFile file = cli::IniFile::Parse(
        "\xEF\xBB\xBF; Pagelark\n[Settings]\nUserName = anna\nuserpassword=c3c463\nUseProxy=1\nProxyPort = 3128\n"
        "[Installation]\nPrimaryServer=\"localhost:8443\"\n");
    ASSERT_TRUE(file.Problems().empty());
    const cli::IniRegistryStore store(file);
    EXPECT_EQ(store.ReadString(RegistryRoot::CurrentUser, kSettingsKey, "USERNAME"), "anna");
    EXPECT_EQ(store.ReadAnsi(RegistryRoot::CurrentUser, kSettingsKey, "UserPassword"), "\xC3\xC4" "c");
    EXPECT_EQ(store.ReadInt(RegistryRoot::CurrentUser, kSettingsKey, "ProxyPort"), 3128u);
    EXPECT_EQ(store.ReadString(RegistryRoot::LocalMachine, kInstallationKey, "PrimaryServer"), "localhost:8443");
    EXPECT_FALSE(store.ReadString(RegistryRoot::LocalMachine, kSettingsKey, "UserName"));
    EXPECT_FALSE(store.ReadInt(RegistryRoot::CurrentUser, kSettingsKey, "UserName"));

    EXPECT_FALSE(cli::IniFile::Parse("UserName=x\n").Problems().empty());
    EXPECT_FALSE(cli::IniFile::Parse("[Settings\n").Problems().empty());
    EXPECT_FALSE(cli::BytesOfHex("c3c"));
    EXPECT_FALSE(cli::BytesOfHex("zz"));
}

}  // namespace
}  // namespace pagelark::testing
