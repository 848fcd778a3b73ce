// Makes a user of an ENiGMA½ instance through ENiGMA's own user API (oputil has no command for
// it): node enigma-user.js NAME PASSWORD, run in ENiGMA's directory. The first is the sysop.
const path = require('path');
const common = require(path.resolve('core/oputil/oputil_common.js'));

const [name, password] = process.argv.slice(2);
common.initConfigAndDatabases(err => {
    if (err) {
        console.error(`ENiGMA's configuration or databases: ${err.message}`);
        process.exit(1);
    }
    // loaded once the configuration is: the two modules need each other
    const User = require(path.resolve('core/user.js'));
    const user = new User();
    user.username = name;
    user.properties.real_name = name;
    user.create({ password }, createErr => {
        if (createErr) {
            console.error(`the user ${name}: ${createErr.message}`);
            process.exit(1);
        }
        process.exit(0);
    });
});
