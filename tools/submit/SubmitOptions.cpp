// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/SubmitOptions.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/http/routes/Proxy.h"
#include "platform/http/routes/ProxyFormatError.h"
#include "submission/ProxyLines.h"
#include "submission/ProxyListError.h"

namespace mervosk::tools {
namespace {

// The setting's value, checked by its rule; a refused one ends the command line with `refusal`.
int numberArgument(const std::string& text, submission::RunNumber number, const std::string& refusal) {
    // The text goes to checkedNumber unchanged. Its own error message is dropped and replaced by
    // `refusal`, which names the option and its range.
    try {
        return submission::checkedNumber(number, text);
    } catch (const submission::SettingValueError&) {
        throw UsageError(refusal);
    }
}

// The value of an option written "--name VALUE" or "--name=VALUE"; advances `i` past a separate value.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                                       const std::string& missing) {
    // Example: ["--jobs", "16"] at i=0 gives "16" and moves i to 1. "--jobs=16" gives "16" and
    // leaves i alone. A final "--jobs" throws `missing`. "--jobsx" gives nullopt.
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 == args.size()) {
            throw UsageError(missing);
        }
        return args[++i];
    }
    // A prefix test: "--jobs=" gives an empty value, which each caller checks for itself.
    // "--row-timeout" does not match "--timeout=", because the prefix must start at position 0.
    if (arg.rfind(name + "=", 0) == 0) {
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

using submission::RunNumber;

// Built once at static initialisation. The range text comes from the same RunNumber that
// numberArgument hands to checkedNumber.
const std::string kJobsRefusal = "--jobs 需要一个 " + submission::rangeText(RunNumber::jobs) + " 之间的整数 N";
const std::string kRedirectsRefusal =
    "--max-redirects 需要一个 " + submission::rangeText(RunNumber::maxRedirects) + " 之间的整数 N";
const std::string kCaFileRefusal = "--ca-file 需要一个参数：PEM 证书文件 FILE";
const std::string kTimeoutRefusal =
    "--timeout 需要一个 " + submission::rangeText(RunNumber::timeoutMs) + " 之间的毫秒数 MS";

const std::string kRowTimeoutRefusal =
    "--row-timeout 需要一个 " + submission::rangeText(RunNumber::rowTimeoutMs) + " 之间的毫秒数 MS（0 为不限）";

// The range written here is the full std::uint64_t range, which decimal<std::uint64_t> enforces.
const std::string kSeedRefusal = "--seed 需要一个 0 到 18446744073709551615 之间的整数 N";
const std::string kRetryRefusal = "--retry 需要一个运行编号 RUN（mervosk-history list 列出的编号）";
const std::string kRecheckRefusal = "--recheck 需要一个参数：域名 DOMAIN";

// Decimal digits only, the whole text, within the type's range.
template <typename Number>
std::optional<Number> decimal(const std::string& text) {
    // from_chars alone would accept a leading '-' for a signed type. The digit check refuses it
    // along with spaces and '+'. "007" is accepted as 7, and "" is refused.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An out-of-range value sets the error. For example, "18446744073709551616" for std::uint64_t
    // gives nullopt instead of a wrapped number.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

const std::string kProxyRefusal = "--proxy 需要一个参数：代理 URL（http://[用户:密码@]主机:端口 或 socks5://…）";
const std::string kProxyFileRefusal = "--proxy-file 需要一个参数：代理列表文件 FILE";

}  // namespace

const char* const kCaFileNeedsHttps = "--ca-file 只与 --https 一起使用";
const char* const kCheckRobotsNeedsCheckLinks = "--check-robots 只与 --check-links 一起使用";

// Adjacent literals form one constant string with embedded newlines. Its ranges, such as 1 to 512
// for --jobs, are written out here and not taken from rangeText, so changing a rule means changing
// this text as well.
const char* const kSubmitUsage =
    "用法：\n"
    "  mervosk-submit [--db FILE] [--json] [--timeout MS] [--row-timeout MS] [--jobs N]\n"
    "                [--max-redirects N] [--https [--ca-file FILE]]\n"
    "                [--check-links [--check-robots]]\n"
    "                [--shuffle [--seed N]] [--no-history]\n"
    "                [--proxy URL]... [--proxy-file FILE] DOMAIN\n"
    "      把 DOMAIN 填入模板库中每个链接模板的占位符 @#$@#$ 处，按 id 从大到小的顺序，\n"
    "      对每个地址发送一次 HTTP GET（连接和每次等待数据各限 5 秒，\n"
    "      见 --timeout），每处理完一个模板\n"
    "      就在标准输出上写一行结果。\n"
    "  mervosk-submit --retry RUN [选项] [DOMAIN]\n"
    "      只重新提交历史记录中运行 RUN 失败的模板（见 --retry）。\n"
    "  mervosk-submit --recheck DOMAIN [选项]\n"
    "      复查 DOMAIN 的外链：再请求一次它的外链列表中的页面（见 --recheck）。\n"
    "\n"
    "选项：\n"
    "  --db FILE   模板库（Access .mdb 或 SQLite 文件）；默认为本程序所在文件夹中的 db1.mdb\n"
    "  --json      每行一个 JSON 对象：{\"seq\": 1, \"url\": \"...\", \"status\": \"成功\", \"detail\": \"...\"}\n"
    "              不加此项时，每行以 TAB 分隔：序号、地址、状态（成功 或 失败）、原因\n"
    "              （地址中的 TAB、CR、LF 写作 \\t、\\r、\\n）\n"
    "  --timeout MS\n"
    "              连接和每次等待数据的时限，单位毫秒，默认 5000；不接受 0\n"
    "              例：mervosk-submit --timeout 2000 example.com\n"
    "  --row-timeout MS\n"
    "              每个网址最长等待的时间，单位毫秒，包括查找主机名、连接、发送、读完回应和所跟随的\n"
    "              重定向；超过时该行失败（whole request timed out）。默认 0：不限，只有 --timeout\n"
    "              例：mervosk-submit --row-timeout 30000 example.com\n"
    "  --jobs N    同时进行 N 个请求（1 到 512，默认 1）：N 个工作者各有自己的连接和 Cookie，\n"
    "              按运行顺序领取模板；结果行仍按运行顺序、带原序号输出，与 --jobs 1 只差在快慢\n"
    "              例：mervosk-submit --jobs 16 example.com\n"
    "  --max-redirects N\n"
    "              最多跟随 N 次重定向（3xx 加 Location，以 GET 请求新地址，相对地址按当前地址解析；\n"
    "              默认 0：不跟随，结果为 redirect to 地址）。结果行仍显示由模板得到的地址，状态取最后\n"
    "              一次的结果；失败时原因列出经过的地址，如 redirect limit reached (redirects: ...)；\n"
    "              重定向到 http 以外的地址失败（redirect to https not allowed）\n"
    "              例：mervosk-submit --max-redirects 3 example.com\n"
    "  --https     也请求 https:// 地址（TLS）：服务器证书按系统信任的证书和主机名检查\n"
    "              （发送 SNI），不通过时该行失败并写明原因，如 certificate expired、\n"
    "              certificate is for another host、certificate issuer unknown；没有跳过检查的开关。\n"
    "              不加此项时 https 地址失败（https not supported）。带 Secure 的 Cookie 只经 TLS 发送\n"
    "              例：mervosk-submit --https --max-redirects 3 --jobs 16 example.com\n"
    "  --ca-file FILE\n"
    "              另外信任 FILE 中的证书（PEM），与 --https 一起使用\n"
    "              例：mervosk-submit --https --ca-file my-ca.pem example.com\n"
    "  --check-links\n"
    "              检查每个成功网页中是否有指向 DOMAIN 的链接（读取页面时顺带检查，不多发请求）。\n"
    "              “成功”只说明网站回答了 200，不说明页面链接到你的网站。每行多出两列：\n"
    "              判定（失败的行为空）和可能妨碍收录的标记，按 noindex、robots、canonical 的顺序\n"
    "              以逗号分隔（如 noindex,robots，没有时为空）：noindex 页面要求不被收录；robots\n"
    "              robots.txt 禁止抓取该页（需 --check-robots）；canonical 页面的规范网址指向别处；\n"
    "              --json 时多出 \"link\": \"有链接\"（失败为 \"\"）、\"noindex\": true|false、\n"
    "              \"canonical\": 规范网址或 null，加 --check-robots 时还有 \"robots\": true|false。\n"
    "              判定依次取：\n"
    "                本站      重定向之后到达的页面就在该域名上（不是外链）\n"
    "                有链接    有指向该域名的 <a href> 或 <area href>，不带 rel nofollow、ugc、sponsored，\n"
    "                          页面也没有声明 nofollow\n"
    "                nofollow  有指向该域名的链接，但都带上述 rel，或页面声明了 nofollow\n"
    "                          （<meta name=\"robots\"> 或 name=\"googlebot\"，或响应头 X-Robots-Tag）\n"
    "                仅文字    没有链接，但域名出现在页面的可见文字中\n"
    "                无        都没有\n"
    "                无法检查  页面无法读取（如经过压缩），原因见“原因”列\n"
    "              域名比较不分大小写，忽略 www. 前缀、协议和端口；子域名、相似域名不算。\n"
    "              完成提示之后，标准错误输出再写一行：\n"
    "              成功 N 条：有链接 L 条，nofollow F 条，仅文字 T 条，无 X 条\n"
    "              （有本站、无法检查或带标记的行时，再加“，本站 S 条”“，无法检查 U 条”\n"
    "              “，可能不被收录 I 条”）\n"
    "              例：mervosk-submit --check-links --max-redirects 3 example.com\n"
    "  --check-robots\n"
    "              与 --check-links 一起使用：按每个成功网页最终地址所在网站的 robots.txt\n"
    "              （RFC 9309；有 googlebot 的组时按它，否则按 * 的组；最长的规则优先）判断\n"
    "              搜索引擎能否抓取该页。每个网站（协议、主机、端口）在一次运行中只读一次\n"
    "              robots.txt，经同样的连接设置和代理；4xx 表示全部允许，5xx 或连不上表示全部禁止\n"
    "              例：mervosk-submit --check-links --check-robots example.com\n"
    "  --shuffle   按随机顺序处理模板：每个模板各一次，每种顺序的机会均等，每次运行都不同；\n"
    "              序号按处理顺序从 1 编起。历史记录保存所用的种子（mervosk-history list --json\n"
    "              中的 seed），以便重复同样的顺序\n"
    "  --seed N    与 --shuffle 一起使用：顺序由种子 N（0 到 18446744073709551615 之间的整数）决定，\n"
    "              同一模板库、同一种子每次得到同样的顺序\n"
    "              例：mervosk-submit --shuffle --seed 42 example.com\n"
    "  --no-history\n"
    "              这次运行不写入历史记录\n"
    "  --retry RUN 只重新提交历史记录中运行 RUN（mervosk-history list 列出的编号）失败的模板：\n"
    "              按它们在运行 RUN 中的顺序，序号从 1 编起；模板库中已没有的模板仍占一行，\n"
    "              状态为 失败，原因为“模板已不在模板库中”。域名、模板库和设置（--https、\n"
    "              --max-redirects、--jobs、--timeout、--check-links、--check-robots）取自运行 RUN；\n"
    "              命令行上给出的\n"
    "              DOMAIN、--db 和这些选项优先。运行 RUN 没有失败的模板时，只说明这一点，\n"
    "              不发送任何请求。不能与 --shuffle 一起使用。代理不记入历史记录：重新提交经过命令行\n"
    "              上的 --proxy、--proxy-file 给出的代理，没有给出时直接连接，并在标准错误输出上说明\n"
    "              例：mervosk-submit --retry 12 --proxy-file proxies.txt\n"
    "  --recheck DOMAIN\n"
    "              复查域名 DOMAIN 的外链（mervosk-history links DOMAIN 列出的全部页面，各种状态）：\n"
    "              按记录的地址原样再请求一次，不需要模板库，链接检查总是打开；序号从 1 编起，\n"
    "              各行照常输出，记入历史记录（kind 为 recheck）。设置（--https、--max-redirects、\n"
    "              --jobs、--timeout）取自该域名最近一次检查链接的运行，命令行上给出的优先。\n"
    "              完成提示之后，标准错误输出再写一行：\n"
    "              复查 N 条：仍在 K 条，新增 M 条，丢失 L 条\n"
    "              网站没有回应的页面记为未知（“，未知 U 条”），因代理、设置或停止而失败的行\n"
    "              不改变外链记录（“，未能复查 P 条（代理或设置）”）；按 Ctrl-C 停止时末尾加“（未完成）”。\n"
    "              丢失 L 条是上一次完整复查之后新丢失的页面；L 大于 0 时退出码为 3，全部行都因\n"
    "              代理或设置失败时说明“复查未能完成”，退出码为 1。域名没有外链记录，或同一域名\n"
    "              另有检查链接的运行正在进行时，只说明这一点，不发送任何请求（退出码 2）。\n"
    "              不能与 --retry、--shuffle 一起使用；--retry 复查的运行时按记录的地址重新请求，\n"
    "              不需要模板库\n"
    "              例：mervosk-submit --recheck example.com\n"
    "  --proxy URL 经代理发送请求：http://[用户:密码@]主机:端口（http 网址以绝对地址发给代理，\n"
    "              https 网址经 CONNECT 隧道，证书照常按网站检查）或 socks5://[用户:密码@]主机:端口\n"
    "              （网站的主机名由代理解析，本机不查询）。可给多次：每个新连接轮流用下一个代理。\n"
    "              连不上、建不成隧道，或收下请求后断开、没有传回可读回应的代理把请求交给下一个\n"
    "              （每个代理至多一次）；连续 3 次如此的代理在本次运行中不再使用，并在标准错误输出上\n"
    "              说明一次（连续 3 次无法连接 / 连续 3 次中途断开）。请求发出后等不到回应算作网站的\n"
    "              read timed out，不再经别的代理重发，也不算代理的失败。\n"
    "              代理自身的失败写明是代理：\n"
    "              proxy refused、proxy authentication failed、proxy: CONNECT answered 403、\n"
    "              SOCKS5: host unreachable、proxy timed out。写错的代理在开始前被拒绝（退出码 2）\n"
    "              例：mervosk-submit --proxy socks5://127.0.0.1:1080 example.com\n"
    "  --proxy-file FILE\n"
    "              FILE 中每行一个代理（空行和以 # 开头的行不算），排在 --proxy 之后；\n"
    "              写错的一行在开始前被拒绝，并给出行号（退出码 2）\n"
    "  --help      显示本说明\n"
    "  --          其后的参数都当作 DOMAIN（用于以 - 开头的域名）\n"
    "\n"
    "DOMAIN 原样填入：不去空格，不编码。标准错误输出是终端时，进度在其上原地刷新；\n"
    "全部完成后，完成提示写到标准错误输出。按 Ctrl-C 立即结束。\n"
    "\n"
    "历史记录：每次运行（时间、域名、模板库、设置和每一行结果）都写入\n"
    "$XDG_DATA_HOME/Mervosk/history.sqlite（默认 ~/.local/share/Mervosk/history.sqlite），\n"
    "用 mervosk-history 查看和删除。按 Ctrl-C 结束的运行保留已输出的各行，记为已停止。\n"
    "历史记录文件无法使用时，在标准错误输出上说明一次，运行照常进行。\n"
    "\n"
    "退出码：0 全部模板已处理（不论各个结果如何）；1 模板库无法打开或读取，或 --recheck 的全部行都因代理或设置失败；\n"
    "2 命令行用法错误、--ca-file 无法载入、DOMAIN 为空，或 --retry 的运行不存在、\n"
    "--recheck 的域名没有外链记录或正在复查、历史记录无法读取（不发送任何请求）；\n"
    "3 --recheck 发现有外链丢失。\n";

std::vector<std::string> proxiesFromFile(const std::string& file) {
    // Opened in binary mode so the bytes reach proxyLines as they are; splitting into lines is
    // left to proxyLines.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw UsageError("--proxy-file 无法读取文件 " + file);
    }
    // The whole file is read into one string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that opens but fails while being read is refused with the same message as one that
    // cannot be opened.
    if (in.bad()) {
        throw UsageError("--proxy-file 无法读取文件 " + file);
    }
    try {
        return submission::proxyLines(text);
    } catch (const submission::ProxyListError& e) {
        // The list error's text is kept and prefixed with the option and the file name.
        throw UsageError("--proxy-file " + file + " " + e.what());
    }
}

// A single pass that accepts options in any order, before or after DOMAIN. A repeated value option
// overwrites the earlier value, --proxy accumulates, and a second --recheck is refused. Rules
// linking several options are checked after the loop.
SubmitOptions parseSubmitOptions(const std::vector<std::string>& args) {
    SubmitOptions options;
    std::optional<std::string> domain;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every argument, including one starting with '-', is taken as DOMAIN.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            // --help does not stop the loop: an invalid argument after it still throws. Only the
            // checks after the loop are skipped.
            options.help = true;
        } else if (!optionsEnded && arg == "--json") {
            options.json = true;
        } else if (!optionsEnded && arg == "--db") {
            // --db is matched here instead of through optionValue. "--db=" leaves an empty path,
            // which is refused after the loop.
            if (i + 1 == args.size()) {
                throw UsageError("--db 需要一个参数：模板库文件 FILE");
            }
            options.dbFile = args[++i];
        } else if (!optionsEnded && arg.rfind("--db=", 0) == 0) {
            options.dbFile = arg.substr(5);
        } else if (const auto timeout =
                       optionsEnded ? std::nullopt : optionValue(args, i, "--timeout", kTimeoutRefusal)) {
            options.run.timeoutMs = numberArgument(*timeout, RunNumber::timeoutMs, kTimeoutRefusal);
            // The given flag keeps this value over the one recorded in the history when retrying
            // or rechecking.
            options.given.timeoutMs = true;
        } else if (const auto rowTimeout =
                       optionsEnded ? std::nullopt : optionValue(args, i, "--row-timeout", kRowTimeoutRefusal)) {
            // --row-timeout sets no given flag; takeRecordedSettings takes no row timeout from the
            // history.
            options.run.rowTimeoutMs = numberArgument(*rowTimeout, RunNumber::rowTimeoutMs, kRowTimeoutRefusal);
        } else if (const auto jobs = optionsEnded ? std::nullopt : optionValue(args, i, "--jobs", kJobsRefusal)) {
            options.run.jobs = numberArgument(*jobs, RunNumber::jobs, kJobsRefusal);
            options.given.jobs = true;
        } else if (const auto redirects =
                       optionsEnded ? std::nullopt : optionValue(args, i, "--max-redirects", kRedirectsRefusal)) {
            options.run.maxRedirects = numberArgument(*redirects, RunNumber::maxRedirects, kRedirectsRefusal);
            options.given.maxRedirects = true;
        } else if (!optionsEnded && arg == "--check-links") {
            options.run.checkLinks = true;
            options.given.checkLinks = true;
        } else if (!optionsEnded && arg == "--check-robots") {
            options.run.checkRobots = true;
            options.given.checkRobots = true;
        } else if (!optionsEnded && arg == "--https") {
            options.run.https = true;
            options.given.https = true;
        } else if (!optionsEnded && arg == "--no-history") {
            // --no-history and --shuffle set no given flag: takeRecordedSettings never overrides
            // them.
            options.history = false;
        } else if (!optionsEnded && arg == "--shuffle") {
            options.run.shuffle = true;
        } else if (const auto seed = optionsEnded ? std::nullopt : optionValue(args, i, "--seed", kSeedRefusal)) {
            // decimal refuses signs and values above the std::uint64_t range, so "--seed -1" is a
            // usage error.
            options.seed = decimal<std::uint64_t>(*seed);
            if (!options.seed) {
                throw UsageError(kSeedRefusal);
            }
        } else if (const auto retry = optionsEnded ? std::nullopt : optionValue(args, i, "--retry", kRetryRefusal)) {
            options.retry = decimal<std::int64_t>(*retry);
            // Run number 0 is refused as well, and so is any value above the std::int64_t range.
            if (!options.retry || *options.retry == 0) {
                throw UsageError(kRetryRefusal);
            }
        } else if (const auto recheck =
                       optionsEnded ? std::nullopt : optionValue(args, i, "--recheck", kRecheckRefusal)) {
            // "--recheck=" with an empty domain and a second --recheck are both refused.
            if (recheck->empty() || options.recheck) {
                throw UsageError(recheck->empty() ? kRecheckRefusal : "--recheck 只能给出一次");
            }
            options.recheck = *recheck;
        } else if (const auto proxy = optionsEnded ? std::nullopt : optionValue(args, i, "--proxy", kProxyRefusal)) {
            try {
                // The proxy is only checked here; the text as given is what gets stored.
                http::parseProxy(*proxy);
            } catch (const http::ProxyFormatError& e) {
                // Its place among the --proxy options: the text itself may hold a password.
                throw UsageError("第 " + std::to_string(options.run.proxies.size() + 1) + " 个 --proxy：" + e.what());
            }
            // Proxies keep their command-line order.
            options.run.proxies.push_back(*proxy);
        } else if (const auto proxyFile =
                       optionsEnded ? std::nullopt : optionValue(args, i, "--proxy-file", kProxyFileRefusal)) {
            if (proxyFile->empty()) {
                throw UsageError(kProxyFileRefusal);
            }
            // Only the path is kept, the last one given wins, and proxiesFromFile reads it.
            options.proxyFile = *proxyFile;
        } else if (const auto caFile =
                       optionsEnded ? std::nullopt : optionValue(args, i, "--ca-file", kCaFileRefusal)) {
            if (caFile->empty()) {
                throw UsageError(kCaFileRefusal);
            }
            options.run.caFile = *caFile;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            throw UsageError("未知选项：" + arg);
        } else if (domain) {
            // A second positional argument is refused, including one after "--".
            throw UsageError("只能给出一个 DOMAIN");
        } else {
            domain = arg;
        }
    }
    if (options.help) {
        // With --help the remaining checks are skipped and options.domain stays unset.
        return options;
    }
    if (options.recheck) {
        if (domain) {
            throw UsageError("--recheck 的域名即 DOMAIN，不能再另给一个");
        }
        if (options.retry) {
            throw UsageError("--recheck 与 --retry 不能一起使用");
        }
        if (options.run.shuffle) {
            throw UsageError("--recheck 按外链列表的顺序复查，不能与 --shuffle 一起使用");
        }
        // The recheck's domain becomes DOMAIN, so given.domain is true and takeRecordedSettings
        // keeps it.
        domain = options.recheck;
    }
    // Only --retry may leave out DOMAIN; the domain then comes from the recorded run.
    if (!domain && !options.retry) {
        throw UsageError("缺少 DOMAIN");
    }
    // --retry and --recheck are exempt because https may come from the recorded run.
    if (!options.run.caFile.empty() && !options.run.https && !options.retry && !options.recheck) {
        throw UsageError(kCaFileNeedsHttps);
    }
    // Only --retry is exempt, because the recorded run may supply checkLinks.
    if (options.run.checkRobots && !options.run.checkLinks && !options.retry) {
        throw UsageError(kCheckRobotsNeedsCheckLinks);
    }
    if (options.seed && !options.run.shuffle) {
        throw UsageError("--seed 只与 --shuffle 一起使用");
    }
    // Retry order comes from the original run, so shuffling is refused.
    if (options.retry && options.run.shuffle) {
        throw UsageError("--retry 按原运行中的顺序重新提交失败的模板，不能与 --shuffle 一起使用");
    }
    // Catches "--db=" and "--db \"\"", both of which leave an empty path.
    if (options.dbFile && options.dbFile->empty()) {
        throw UsageError("--db 需要一个参数：模板库文件 FILE");
    }
    // given.domain is false only for --retry without DOMAIN. options.domain is then "" until
    // takeRecordedSettings fills it.
    options.given.domain = domain.has_value();
    options.domain = domain.value_or("");
    return options;
}

}  // namespace mervosk::tools
