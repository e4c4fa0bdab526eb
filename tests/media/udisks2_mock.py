'''A scripted UDisks2 for the diskpart work-alike's tests: one USB disk
(block device sdb) and its first partition; every call is logged as
"CALL <object path> <interface>.<method> <arguments>".'''

import dbus
import dbusmock

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
SYSTEM_BUS = False

DISK = '/org/freedesktop/UDisks2/block_devices/sdb'
PART = DISK + '1'


def plain(value):
    '''D-Bus values as plain Python ones, so the log reads the same everywhere.'''
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, str):
        return str(value)
    if isinstance(value, int):
        return int(value)
    return value


def logged(interface, name, in_sig, out_sig, ret=None):
    short = interface.split('.')[-1]

    def method(self, *args):
        self.log('CALL %s %s.%s %r' % (self.path, short, name, [plain(a) for a in args]))
        return eval(ret) if ret is not None else None  # pylint: disable=eval-used
    return (name, in_sig, out_sig, method)


def load(mock, parameters):
    mock.AddObject(DISK, 'org.freedesktop.UDisks2.Block', {}, [
        logged('org.freedesktop.UDisks2.Block', 'Format', 'sa{sv}', ''),
    ])
    disk = dbusmock.get_object(DISK)
    disk.AddMethods('org.freedesktop.UDisks2.PartitionTable', [
        logged('org.freedesktop.UDisks2.PartitionTable', 'CreatePartition', 'ttssa{sv}', 'o',
               "dbus.ObjectPath('%s')" % PART),
    ])
    mock.AddObject(PART, 'org.freedesktop.UDisks2.Block', {}, [
        logged('org.freedesktop.UDisks2.Block', 'Format', 'sa{sv}', ''),
    ])
    part = dbusmock.get_object(PART)
    part.AddMethods('org.freedesktop.UDisks2.Filesystem', [
        logged('org.freedesktop.UDisks2.Filesystem', 'Unmount', 'a{sv}', ''),
        logged('org.freedesktop.UDisks2.Filesystem', 'Mount', 'a{sv}', 's', "'/media/WINPE'"),
        logged('org.freedesktop.UDisks2.Filesystem', 'SetLabel', 'sa{sv}', ''),
    ])
    part.AddMethods('org.freedesktop.UDisks2.Partition', [
        logged('org.freedesktop.UDisks2.Partition', 'SetFlags', 'ta{sv}', ''),
    ])
