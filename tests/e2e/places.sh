# Where the buttons are that the scripts click, on the 1024 x 768 screen (the
# windows are centred), for the end-to-end scripts (through common.sh), the
# demonstration and the benchmarks alike. Pass a place unquoted: click_at $main_exit.
# The main menu.
main_start="511 295"
main_jump_log="511 341"
main_settings="512 387"
main_help="511 433"
main_tutorials="511 479"
main_exit="511 525"
# A message box over the menus (a notice, a file that cannot be used), and the
# tutorial's over its jump.
box_close="512 474"
tutorial_box_close="512 470"
# The help shown before a first jump; the settings screen's Back in its place.
help_close="815 634"
settings_back="815 634"
# The drop-zone menu, and the force-field edition's scene screen in its place.
dz_jump="844 654"
dz_back="179 654"
dz_jump_settings="250 182"
ff_jump="844 634"
ff_edit="712 634"
ff_back="174 639"
ff_scene_name="398 584"
ff_create="647 585"
# The force-field editor's dialogs and menu.
create_dialog_create="720 555"
edit_dialog_ok="855 665"
editor_save_and_continue="512 327"
editor_save_and_jump="512 373"
# The menu over a jump.
ingame_end_jump="512 360"
ingame_main_menu="512 464"
# The jump log (statistics) over a landed jump, and a row of its list.
statistics_done="822 643"
statistics_trajectories="287 643"
statistics_player="233 643"
statistics_repeat="431 643"
statistics_list="320 350"
# The tutorials.
tutorials_main_menu="344 564"
tutorial_start="680 564"
# The settings screen: its tabs, the music bar's track right of its thumb,
# the unit box and the first row of its opened list, the video tab's Apply.
tab_video="240 158"
tab_mouse="300 158"
tab_general="370 158"
music_track_right="700 212"
unit_box="500 211"
unit_metric="450 243"
apply_video="771 574"
# The help's tabs along its top (at y 158) past the first, Keyboard, which is shown at once.
help_tabs="mouse:268 camera-scripts:366 about:462"
