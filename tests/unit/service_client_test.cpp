#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/text_encoding.h"
#include "service/service_client.h"
#include "service/time_text.h"
#include "service/url_encode.h"
#include "service_fakes.h"

namespace pagelark {
namespace {

using testing::FakeClock;
using testing::FakeTransport;
using testing::FakeUserInterface;
using testing::FileTexts;

class ServiceClientTest : public ::testing::Test {
protected:
    ServiceClientTest() {
        settings.UserName = "anna";
        settings.UserPassword = "50% off";
        installation.primaryServer = "sms.telvoro.com";
        installation.secondaryServer = "sms2.telvoro.com";
        installation.scid = "7";
        installation.productLanguage = "1031";
        logPath = (std::filesystem::temp_directory_path() /
                   ("pagelark_service_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::remove_all(logPath);
        std::filesystem::create_directories(logPath);
        client = std::make_unique<ServiceClient>(
            ServiceContext{settings, installation, language, version,
                           [this](SettingsGroup group) { saved.push_back(group); },
                           [this](std::string_view number, Settings& s) {
                               split.emplace_back(number);
                               s.UserLandCode = "+49";
                               s.UserMobile = std::string(number.substr(std::min<size_t>(3, number.size())));
                               return true;
                           }},
            ServicePlatform{transport, clock, texts, ui});
        client->OpenRequestLog(logPath);
    }
    ~ServiceClientTest() override {
        client->Log().Close();
        std::filesystem::remove_all(logPath);
    }
    std::vector<std::string> LogLines() { return client->Log().ReadLines(); }
    std::string LastAddress() { return transport->Calls().back().address; }

    Settings settings;
    InstallationValues installation;
    LanguageInfo language;
    std::string version = "1.0.0.1";
    std::vector<SettingsGroup> saved;
    std::vector<std::string> split;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FileTexts> texts = std::make_shared<FileTexts>();
    std::shared_ptr<FakeUserInterface> ui = std::make_shared<FakeUserInterface>();
    std::string logPath;
    std::unique_ptr<ServiceClient> client;
};

// ---- the status request

TEST_F(ServiceClientTest, StatusAddressCarriesEscapedCredentialsVersionAndLanguage) {
    settings.UserName = "Grüße&co";
    transport->Reply("status: 0\r\n");
    EXPECT_EQ(client->RequestStatus(), 0);
    EXPECT_EQ(LastAddress(), "https://telvoro:zk_m4tWa8e@sms.telvoro.com/plugin/status.php?user=Gr%FC%DFe%26co"
                             "&password=50%25%20off&version=1.0.0.1&lang=de");
    EXPECT_EQ(ui->waitBegun, 1);
    EXPECT_EQ(ui->waitDepth, 0);
    EXPECT_EQ(transport->OpenSessions(), 0);
}

TEST_F(ServiceClientTest, StatusReadsCreditsAccountTypeAndUpdate) {
    transport->Reply("status: 0\r\ncredits: 12\r\nupdate: http://x/p.msi\r\nfilesize: 4096\r\nacctyp: 10011\r\n");
    EXPECT_EQ(client->RequestStatus(), 0);
    EXPECT_EQ(client->Credits(), 12);
    EXPECT_EQ(client->CreditsText(), "12");
    EXPECT_EQ(client->AccountType(), 19);
    EXPECT_EQ(client->UpdateUrl(), "http://x/p.msi");
    EXPECT_EQ(client->UpdateSize(), 4096);
    EXPECT_EQ(client->LastError(), "");
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(saved.empty());

    // No "update:" empties the offer, no "acctyp:" disables every option, no "credits:" keeps them.
    transport->Reply("status: 0\r\n");
    EXPECT_EQ(client->RequestStatus(), 0);
    EXPECT_EQ(client->UpdateUrl(), "");
    EXPECT_EQ(client->UpdateSize(), 0);
    EXPECT_EQ(client->AccountType(), 0);
    EXPECT_EQ(client->Credits(), 12);

    transport->Reply("acctyp: 11111");
    EXPECT_EQ(client->RequestStatus(), 0);
    EXPECT_EQ(client->AccountType(), 31);
}

TEST_F(ServiceClientTest, CreditsThatAreNotANumberBecomeMinusOne) {
    transport->Reply("credits: n/a\r\n");
    client->RequestStatus();
    EXPECT_EQ(client->Credits(), -1);
    EXPECT_EQ(client->CreditsText(), "n/a");
    transport->Reply("credits: 0\r\n");
    client->RequestStatus();
    EXPECT_EQ(client->Credits(), 0);
    EXPECT_EQ(client->CreditsText(), "0");
    transport->Reply("credits:    7\r\n");
    client->RequestStatus();
    EXPECT_EQ(client->CreditsText(), "7");
}

TEST_F(ServiceClientTest, StatusStoresEmailAndMobileAndSavesUserData) {
    transport->Reply("status: 0\r\nemail:  anna@example.org\r\nmobile: +491701234567\r\n");
    EXPECT_EQ(client->RequestStatus(), 0);
    EXPECT_EQ(settings.UserEMail, "anna@example.org");
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0], "+491701234567");
    EXPECT_EQ(settings.UserLandCode, "+49");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], SettingsGroup::UserData);
}

TEST_F(ServiceClientTest, StatusServiceErrorBuildsTheTextAndLogsIt) {
    transport->Reply("status: 1\r\nerror: 1\nerror: 2\nerror: 9\n");
    EXPECT_EQ(client->RequestStatus(), -1);
    const std::string logged = "06.12.26 19:20 Error during status update!: Wrong Login/Password.User name is empty.; ";
    EXPECT_EQ(client->LastError(), " Wrong Login/Password.User name is empty.; \n");
    EXPECT_EQ(LogLines(), std::vector<std::string>{logged});

    transport->Reply("status: 2\r\nerror: 4\r\nerror_msg: Account locked\r\n");
    EXPECT_EQ(client->RequestStatus(), -1);
    // error_msg keeps the blank behind its colon.
    EXPECT_EQ(client->LastError(), "  Account locked\n");

    transport->Reply("status: 3\r\nerror: 77\r\n");
    EXPECT_EQ(client->RequestStatus(), -1);
    EXPECT_EQ(client->LastError(), " unknown error\n");
    EXPECT_EQ(LogLines().back(), "06.12.26 19:20 Error during status update!: unknown error");
}

TEST_F(ServiceClientTest, StatusFailuresGiveTheirCodesAndLogLines) {
    transport->openFails = true;
    EXPECT_EQ(client->RequestStatus(), 1);
    EXPECT_EQ(client->LastError(), "No connection to the internet!");
    transport->openFails = false;

    transport->Fail(12029);
    transport->Fail(12029);
    EXPECT_EQ(client->RequestStatus(), 2);
    EXPECT_EQ(client->LastError(), "Server does not reply.");

    transport->Fail(12029);
    transport->Fail(12045);
    EXPECT_EQ(client->RequestStatus(), 2);
    EXPECT_EQ(client->LastError(), "Security certificate not found.");

    EXPECT_EQ(LogLines(), (std::vector<std::string>{"06.12.26 19:20 No connection to the internet!",
                                                    "06.12.26 19:20 Server does not reply.",
                                                    "06.12.26 19:20 Security certificate not found."}));
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(ServiceClientTest, FailedStatusKeepsTheLastValues) {
    transport->Reply("credits: 5\r\nacctyp: 1\r\nupdate: u\r\n");
    client->RequestStatus();
    transport->Fail(12029);
    transport->Fail(12029);
    client->RequestStatus();
    EXPECT_EQ(client->Credits(), 5);
    EXPECT_EQ(client->AccountType(), 1);
    EXPECT_EQ(client->UpdateUrl(), "u");
}

TEST_F(ServiceClientTest, MalformedStatusLineStillCountsAsFailure) {
    // "status: 2" cut off before its line end still reports the failure.
    transport->Reply("credits: 3\r\nstatus: 2");
    EXPECT_EQ(client->RequestStatus(), -1);
    EXPECT_EQ(client->Credits(), 3);
}

TEST_F(ServiceClientTest, ThreeHundredByteReplyIsCutBeforeKeysAreRead) {
    std::string reply = "status: 0\r\ncredits: 12\r\n" + std::string(231, 'x');
    reply += "acctyp: 11111\r\n";   // starts at byte 255: never read
    reply.resize(300, 'y');
    transport->Reply(reply);
    EXPECT_EQ(client->RequestStatus(), 0);
    EXPECT_EQ(client->Credits(), 12);
    EXPECT_EQ(client->AccountType(), 0);
}

// ---- transport steps shared by every request

TEST_F(ServiceClientTest, PrimaryFailureCostsExactlyOneAttemptOnTheSecondary) {
    settings.UserName = "sms.telvoro.com";   // the host's name in a value stays as it is
    transport->Fail(12029);
    transport->Reply("status: 0\r\n");
    EXPECT_EQ(client->RequestStatus(), 0);
    auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address.rfind("https://telvoro:zk_m4tWa8e@sms.telvoro.com/plugin/status.php?", 0), 0u);
    EXPECT_EQ(calls[1].address.rfind("https://telvoro:zk_m4tWa8e@sms2.telvoro.com/plugin/status.php?user=sms%2Etelvoro%2Ecom", 0), 0u);

    // Nothing is remembered: the next request asks the primary first again.
    transport->Fail(12029);
    transport->Fail(12029);
    client->RequestStatus();
    EXPECT_EQ(transport->Calls().size(), 4u);
    EXPECT_EQ(transport->Calls()[2].address.find("@sms.telvoro.com/"), 26u);
}

TEST_F(ServiceClientTest, ProxyIsNamedOnlyWhenSwitchedOn) {
    settings.ProxyAddress = "proxy.local";
    settings.ProxyPort = 3128;
    transport->Reply("");
    client->RequestStatus();
    EXPECT_FALSE(transport->Calls().back().proxy.useProxy);
    EXPECT_EQ(transport->Calls().back().proxy.proxyText, "proxy.local:3128");
    settings.UseProxy = 1;
    transport->Reply("");
    client->RequestStatus();
    EXPECT_TRUE(transport->Calls().back().proxy.useProxy);
}

// ---- registration

TEST_F(ServiceClientTest, RegisterSendsEveryValue) {
    clock->bias = 300;
    language = LanguageForKey(9);
    transport->Reply("status: 0\r\n");
    EXPECT_EQ(client->RegisterAccount(0, "a b", "p&w", "+49", "1701234567", "a@b.de"), 0);
    EXPECT_EQ(LastAddress(), "https://telvoro:zk_m4tWa8e@sms.telvoro.com/plugin/register.php?mode=0"
                             "&sales_channel_id=000007&user=a%20b&password=p%26w&country_code=+49"
                             "&mobile_no=1701234567&email=a@b.de&language=" + language.webCode + "&gmt=-5");
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(ServiceClientTest, RegisterStatusOneIsReturnedSilently) {
    transport->Reply("status: 1\r\n");
    EXPECT_EQ(client->RegisterAccount(1, "u", "p", "+49", "1", "e"), 1);
    EXPECT_TRUE(ui->errors.empty());
}

TEST_F(ServiceClientTest, RegisterErrorsShowTheCodeTexts) {
    transport->Reply("status: 2\r\nerror: 1\r\n");
    EXPECT_EQ(client->RegisterAccount(0, "u", "p", "+49", "1", "e"), -1);
    ASSERT_EQ(ui->errors.size(), 1u);
    EXPECT_EQ(ui->errors[0], "User name already taken. Please select another user name.");

    transport->Reply("status: 2\r\nerror: 4\r\nerror: 6\r\n");
    client->RegisterAccount(0, "u", "p", "", "1", "");
    EXPECT_EQ(ui->errors.back(), "Land code is empty.\n\nE-Mail address is empty.\n");

    transport->Reply("status: 2\r\nerror: 8\r\nerror: 13\r\n");
    client->RegisterAccount(0, "u", "p", "", "1", "");
    EXPECT_EQ(ui->errors.back().rfind("Sales Channel ID is empty.\n\nYou have requested the maximum amount of PINs.", 0), 0u);
    EXPECT_NE(ui->errors.back().find("support@telvoro.com providing your user name"), std::string::npos);

    transport->Reply("status: 2\r\nerror: 99\r\n");
    client->RegisterAccount(0, "u", "p", "", "1", "");
    EXPECT_EQ(ui->errors.back(), "Unknown error!");
    EXPECT_FALSE(ui->boxShownWhileWaiting);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ServiceClientTest, RegisterConnectionFailures) {
    transport->openFails = true;
    EXPECT_EQ(client->RegisterAccount(0, "u", "p", "+49", "1", "e"), -1);
    EXPECT_EQ(ui->wizardStarts, 1);
    EXPECT_TRUE(ui->errors.empty());

    ui->hasWizard = false;
    EXPECT_EQ(client->RegisterAccount(0, "u", "p", "+49", "1", "e"), -1);
    EXPECT_EQ(ui->errors, std::vector<std::string>{"No connection to the internet!"});
    ui->hasWizard = true;
    transport->openFails = false;

    transport->Fail(12045);
    transport->Fail(12045);
    EXPECT_EQ(client->RegisterAccount(0, "u", "p", "+49", "1", "e"), -1);
    EXPECT_EQ(ui->errors.back(), "Security certificate not found");

    transport->Fail(12029);
    transport->Fail(12002);
    EXPECT_EQ(client->RegisterAccount(0, "u", "p", "+49", "1", "e"), -1);
    EXPECT_EQ(ui->wizardStarts, 2);
    EXPECT_TRUE(LogLines().empty());
}

// ---- activation

TEST_F(ServiceClientTest, ActivationReplies) {
    transport->Reply("credits: 0\r\n");   // no "status:" counts as success
    EXPECT_TRUE(client->ActivateAccount("anna", "123456"));
    EXPECT_EQ(LastAddress(), "https://telvoro:zk_m4tWa8e@sms.telvoro.com/plugin/activate.php?user=anna&pin=123456");

    transport->Reply("status: 1\r\nerror: 1\r\nerror: 3\r\n");
    EXPECT_FALSE(client->ActivateAccount("anna", ""));
    EXPECT_EQ(ui->errors.back(), "Wrong PIN.PIN is empty.\n");

    transport->Reply("status: 1\r\n");
    EXPECT_FALSE(client->ActivateAccount("anna", "1"));
    EXPECT_EQ(ui->errors.back(), "Unknown error!");

    transport->openFails = true;
    EXPECT_FALSE(client->ActivateAccount("anna", "1"));
    EXPECT_EQ(ui->errors.back(), "No connection to the internet!");
    transport->openFails = false;
    transport->Fail(12029);
    transport->Fail(12029);
    EXPECT_FALSE(client->ActivateAccount("anna", "1"));
    EXPECT_EQ(ui->errors.back(), "Server does not reply.");
    EXPECT_TRUE(LogLines().empty());
}

// ---- sending

TEST_F(ServiceClientTest, SendBuildsTheAddress) {
    settings.CopyToEMail = "me@x.de";
    transport->Reply("status: 0\r\ncredits: 41\r\n");
    EXPECT_TRUE(client->SendSms("+491701;+491702", "a@b.de;c@d.de", "Grüße 50% €", "2026-12-06 19:20",
                                send_option::kReplyToInbox | send_option::kFlash));
    EXPECT_EQ(LastAddress(), "https://telvoro:zk_m4tWa8e@sms.telvoro.com/plugin/sms.php?user=anna&password=50%25%20off"
                             "&send_time=2026-12-06%2019:20&recipients=+491701,+491702&cc_to_mail=a@b.de,c@d.de"
                             "&perm_mail_copy=me@x.de&message=Gr%FC%DFe%2050%25%20%80&gmt=1&rply=1&senderid=0&flash=1");
    EXPECT_EQ(client->Credits(), 41);
    EXPECT_EQ(client->LastError(), "");
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ServiceClientTest, SendReplyWithoutStatusFails) {
    transport->Reply("credits: 3\r\n");
    EXPECT_FALSE(client->SendSms("+491701", "", "hi", "", 0));
    EXPECT_EQ(client->LastError(), "06.12.26 19:20 Error during SMS transmission!: unknown error\n");
    EXPECT_EQ(LogLines(), std::vector<std::string>{"06.12.26 19:20 Error during SMS transmission!: unknown error"});
    EXPECT_EQ(client->Credits(), 3);
}

TEST_F(ServiceClientTest, SendErrorCodesAndInsufficientCredits) {
    transport->Reply("status: 1\r\ncredits: 0\r\nerror: 7\nerror: 4\n");
    EXPECT_FALSE(client->SendSms("+491701", "", "hi", "", 0));
    EXPECT_EQ(client->LastError(),
              "06.12.26 19:20 Error during SMS transmission!: You dont have sufficient SMS credits.recepient is empty.; \n");
    EXPECT_EQ(ui->warnings, std::vector<std::string>{"You dont have sufficient SMS credits."});
    EXPECT_TRUE(ui->errors.empty());
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ServiceClientTest, SendConnectionFailuresLogTheirLine) {
    transport->openFails = true;
    EXPECT_FALSE(client->SendSms("+491701", "", "hi", "", 0));
    EXPECT_EQ(client->LastError(), "06.12.26 19:20 No connection to the internet!\n");
    transport->openFails = false;
    transport->Fail(12045);
    transport->Fail(12045);
    EXPECT_FALSE(client->SendSms("+491701", "", "hi", "", 0));
    EXPECT_EQ(client->LastError(), "06.12.26 19:20 Security certificate not found\n");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"06.12.26 19:20 No connection to the internet!",
                                                    "06.12.26 19:20 Security certificate not found"}));
    EXPECT_TRUE(ui->errors.empty());
}

// ---- values and links

TEST_F(ServiceClientTest, SalesChannelIsZeroPaddedAndAtLeastOne) {
    EXPECT_EQ(SalesChannelText(client->GetSalesChannelId()), "000007");
    for (const char* scid : {"", "0", "abc", "-3"}) {
        installation.scid = scid;
        EXPECT_EQ(SalesChannelText(client->GetSalesChannelId()), "000001") << scid;
    }
    installation.scid = "1234567";
    EXPECT_EQ(SalesChannelText(client->GetSalesChannelId()), "1234567");
}

TEST_F(ServiceClientTest, WebSiteLinks) {
    installation.webServer = "www.telvoro.com";
    EXPECT_EQ(client->WebSiteLink(WebLink::Credits),
              "https://www.telvoro.com/login.php?target=credits&user=anna&lang=" + language.webCode +
                  "&sales_channel_id=000007");
    EXPECT_EQ(client->WebSiteLink(WebLink::AccountData).rfind("http://www.telvoro.com/login.php?target=user&user=anna", 0), 0u);
    EXPECT_EQ(client->WebSiteLink(WebLink::Payment).rfind("http://www.telvoro.com/login.php?target=payment&", 0), 0u);
}

TEST_F(ServiceClientTest, WebSiteLinksEscapeTheUserName) {
    installation.webServer = "www.telvoro.com";
    settings.UserName = "a&b c+d#e\xC3\xA9/?=%";   // "é" goes as its Windows-1252 byte
    const std::string escaped = "user=a%26b%20c%2Bd%23e%E9%2F%3F%3D%25&lang=";
    for (WebLink link : {WebLink::Credits, WebLink::AccountData, WebLink::Payment})
        EXPECT_NE(client->WebSiteLink(link).find(escaped), std::string::npos) << client->WebSiteLink(link);
    EXPECT_EQ(EscapeLinkValue("Az09-._~"), "Az09-._~");
}

TEST(ServiceValues, StatusLanguageFromTheProductLanguage) {
    EXPECT_EQ(StatusLanguageCode("1031"), "de");
    EXPECT_EQ(StatusLanguageCode("1033"), "en");
    EXPECT_EQ(StatusLanguageCode("1036"), "fr");
    EXPECT_EQ(StatusLanguageCode("1040"), "it");
    EXPECT_EQ(StatusLanguageCode("1043"), "nl");
    EXPECT_EQ(StatusLanguageCode("3082"), "es");
    EXPECT_EQ(StatusLanguageCode(""), "en");
    EXPECT_EQ(StatusLanguageCode("1031 "), "en");
}

TEST(ServiceValues, GmtTruncatesTowardZero) {
    EXPECT_EQ(GmtFromStandardBias(-60), 1);     // UTC+1
    EXPECT_EQ(GmtFromStandardBias(300), -5);    // UTC-5
    EXPECT_EQ(GmtFromStandardBias(-330), 5);    // UTC+5:30
    EXPECT_EQ(GmtFromStandardBias(210), -3);    // UTC-3:30
    EXPECT_EQ(GmtFromStandardBias(0), 0);
}

// A translation with too few field names falls back to the English name, never past the list.
TEST(ServiceValues, FieldNamesFallBackToEnglish) {
    class ShortNames : public TextSource {
    public:
        std::string Text(std::uint16_t, int id) const override {
            return id == IDS_SERVICE_FIELD_NAMES ? "Kanal||Zone" : " ist leer.\n";
        }
    } source;
    const ServiceTexts texts(source, 1031);
    EXPECT_EQ(texts.FieldName(service_text::Field::SalesChannelId), "Kanal");
    EXPECT_EQ(texts.FieldName(service_text::Field::Mode), "Mode");
    EXPECT_EQ(texts.FieldName(service_text::Field::LanguageChannelId), "Zone");
    EXPECT_EQ(texts.FieldName(service_text::Field::Pin), "PIN");
    EXPECT_EQ(InterpretRegisterReply("status: 2\r\nerror: 9\r\n", texts).lastError, "Mode ist leer.\n");
}

TEST(ServiceValues, LogTimeFormat) {
    EXPECT_EQ(FormatLogTime({2026, 12, 6, 19, 20}), "06.12.26 19:20");
    EXPECT_EQ(FormatLogTime({2009, 1, 31, 0, 5}), "31.01.09 00:05");
}

// ---- the worker hand-over

TEST_F(ServiceClientTest, StatusJobChangesNothingUntilApplied) {
    transport->handler = [](const std::string& address) -> FetchResult {
        if (address.find("/status.php") != std::string::npos)
            return {true, 0, "status: 0\r\ncredits: 9\r\nemail: new@x.de\r\nacctyp: 11\r\n"};
        return {true, 0, "status: 0\r\ncredits: 8\r\n"};
    };
    const StatusJob job = client->PrepareStatus();
    StatusResult result;
    std::thread worker([&] { result = job.Run(); });
    // Meanwhile the UI thread sends.
    EXPECT_TRUE(client->SendSms("+491701", "", "hi", "", 0));
    worker.join();
    EXPECT_EQ(client->Credits(), 8);
    EXPECT_EQ(settings.UserEMail, "");
    EXPECT_EQ(client->AccountType(), 0);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(ui->waitBegun, 1);   // only the send showed the wait cursor
    // The UI thread applies the worker's result when its message arrives.
    EXPECT_EQ(client->ApplyStatus(result), 0);
    EXPECT_EQ(client->Credits(), 9);
    EXPECT_EQ(client->AccountType(), 3);
    EXPECT_EQ(settings.UserEMail, "new@x.de");
    EXPECT_EQ(saved, std::vector<SettingsGroup>{SettingsGroup::UserData});
}

TEST_F(ServiceClientTest, ManyWorkersAndSendsShareTheLogSafely) {
    for (int i = 0; i < 40; ++i) transport->Fail(12029);
    std::vector<std::thread> workers;
    std::vector<StatusJob> jobs;
    for (int i = 0; i < 4; ++i) jobs.push_back(client->PrepareStatus());
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&, i] {
            for (int n = 0; n < 5; ++n) EXPECT_EQ(jobs[i].Run().code, 2);
        });
    for (int n = 0; n < 10; ++n) client->SendSms("+491701", "", "x", "", 0);
    for (auto& w : workers) w.join();
    const auto lines = LogLines();
    EXPECT_EQ(lines.size(), 30u);
    for (const auto& line : lines) EXPECT_EQ(line, "06.12.26 19:20 Server does not reply.");
}

// ---- the request log

TEST_F(ServiceClientTest, LogIsCrLfOnDiskNeverTruncatedAndCanBeEmptied) {
    const std::string file = logPath + "/Pagelark.log";
    client->Log().WriteLine({2026, 12, 6, 19, 20}, "Server does not reply.");
    client->Log().Close();
    ASSERT_TRUE(client->Log().Open(file));
    client->Log().WriteLine({2026, 12, 7, 8, 1}, "Grüße");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "06.12.26 19:20 Server does not reply.\r\n07.12.26 08:01 Gr\xFC\xDF" "e\r\n");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"06.12.26 19:20 Server does not reply.", "07.12.26 08:01 Grüße"}));
    // Reading leaves the file ready for more lines at its end.
    client->Log().WriteLine({2026, 12, 7, 8, 2}, "x");
    EXPECT_EQ(LogLines().size(), 3u);
    EXPECT_TRUE(client->Log().Clear());
    EXPECT_TRUE(LogLines().empty());
    client->Log().WriteLine({2026, 12, 7, 8, 3}, "after");
    EXPECT_EQ(LogLines(), std::vector<std::string>{"07.12.26 08:03 after"});
}

TEST_F(ServiceClientTest, LogThatCouldNotOpenIsSkipped) {
    client->Log().Close();
    EXPECT_FALSE(client->Log().Open(logPath + "/no/such/folder/Pagelark.log"));
    transport->openFails = true;
    EXPECT_EQ(client->RequestStatus(), 1);
    EXPECT_TRUE(client->Log().ReadLines().empty());
}

}  // namespace
}  // namespace pagelark
