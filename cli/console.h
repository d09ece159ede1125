// The console the program prints to.
#pragma once

// While it lives, a console window that the program's output goes to shows
// UTF-8 text (the protocol is Russian). Output into a file or a pipe is UTF-8
// in any case; so is a terminal outside Windows.
class utf8_console {
public:
    utf8_console();
    ~utf8_console();
    utf8_console(const utf8_console&) = delete;
    utf8_console& operator=(const utf8_console&) = delete;

private:
    unsigned previous_code_page_ = 0; // 0: left as it was
};
