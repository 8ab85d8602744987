# Test sources compiled on their own in the unity build of the test programs
# (cmake/TevPch.cmake): each has file-local names (in an unnamed namespace or
# brought in by a using-directive) that clash with those of another test
# source of its program. Paths relative to tests/.
set(TEV_UNITY_SEPARATE
  calc/calc_run_test.cpp
  calc/conv_d9cal_lines_test.cpp
  calc/fittings_step_test.cpp
  calc/proof_moto_heya_chk_test.cpp
  calc/proof_timber_check_test.cpp
  export/text_lines_test.cpp
  main/print_fittings_summary_test.cpp
  main/print_selection_test.cpp
  main/takeoff_recalc_test.cpp
  reports/buibet/buibet_report_test.cpp
  reports/by_part_documents/bui_siryou_test.cpp
  reports/calcsheet/calc_sheet_test.cpp
  reports/comparison/shikaku_test.cpp
  reports/conditions/opt_output_test.cpp
  reports/cost_item/kamoku_compare_test.cpp
  reports/cost_item/kamoku_test.cpp
  reports/dispatch_test.cpp
  reports/name_master_list_test.cpp
  reports/portion/bubun_test.cpp
  timber/rooms_test.cpp
)
