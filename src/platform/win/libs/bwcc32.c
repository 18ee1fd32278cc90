/* The custom-control library: registering records the module it was given. */
static int registered_module;

int BWCCRegister(int module) {
    registered_module = module;
    return 1;
}

int BWCCRegisteredModule(void) { return registered_module; }
