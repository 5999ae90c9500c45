# Install-time half of the udev rule's installation (see Install.cmake): the prefix is only
# known now, because `cmake --install --prefix` and cpack choose it after configuring.
# In: CORVID_UDEV_RULE, CORVID_SYSTEM_UDEV_RULES_DIR, CORVID_UDEV_RULES_DIR (may be empty).
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(by_hand FALSE)
if(CORVID_UDEV_RULES_DIR)
  set(rules_dir "${CORVID_UDEV_RULES_DIR}")
  if(NOT IS_ABSOLUTE "${rules_dir}")
    set(rules_dir "${prefix}/${rules_dir}")
  endif()
elseif(prefix MATCHES "^/usr(/local)?/*$" OR prefix MATCHES "^/opt(/|$)")
  set(rules_dir "${CORVID_SYSTEM_UDEV_RULES_DIR}")
else()
  set(rules_dir "${prefix}/lib/udev/rules.d")
  set(by_hand TRUE)
endif()

file(INSTALL "${CORVID_UDEV_RULE}" DESTINATION "${rules_dir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

if(by_hand)
  get_filename_component(rule_name "${CORVID_UDEV_RULE}" NAME)
  message(NOTICE "
udev does not read rules from ${rules_dir}: until the rule is installed
by hand, only root can open the mouse. As an administrator, run
  sudo install -m 644 '$ENV{DESTDIR}${rules_dir}/${rule_name}' /etc/udev/rules.d/
  sudo udevadm control --reload && sudo udevadm trigger
and plug the mouse (or its receiver) in again.
")
endif()
