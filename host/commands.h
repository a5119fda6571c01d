#pragma once
// The host's subcommands beyond main.cpp's own; each returns the process's exit code (2 for
// bad input, refused before anything is opened).

#include <string_view>
#include <vector>

namespace host {

int activitiesCommand(const std::vector<std::string_view>& args);
int pushCommand(const std::vector<std::string_view>& args);
int nudgeCommand(const std::vector<std::string_view>& args);
int supportCommand(const std::vector<std::string_view>& args);
int nativeLogCommand(const std::vector<std::string_view>& args);
int appCommand(const std::vector<std::string_view>& args);
int qiblaCommand(const std::vector<std::string_view>& args);
int weatherCommand(const std::vector<std::string_view>& args);
int mosquesCommand(const std::vector<std::string_view>& args);
int foldableCommand(const std::vector<std::string_view>& args);
int onboardingCommand(const std::vector<std::string_view>& args);
// zandrel onboarding setup (onboarding_setup_command.cpp).
int onboardingSetupCommand(const std::vector<std::string_view>& args);
// zandrel onboarding walk (onboarding_walk_command.cpp).
int onboardingWalkCommand(const std::vector<std::string_view>& args);
// zandrel onboarding-page (onboarding_page_command.cpp).
int onboardingPageCommand(const std::vector<std::string_view>& args);
int simulateCommand(const std::vector<std::string_view>& args);

}  // namespace host
